// The page's service worker: it keeps every file of the page for use without
// a network. The build writes in the list of files and the build's version (a
// hash of those files), so each build has a cache of its own and drops the
// caches of older ones when it takes over. Each request goes to the network
// first and refreshes the kept copy, so a reload shows a newly served build at
// once; without a network the kept copy answers.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'diz-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names.filter((n) => n.startsWith('diz-') && n !== CACHE).map((n) => caches.delete(n)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request, { cache: 'no-cache' })
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() =>
        caches
          .open(CACHE)
          .then((cache) => cache.match(request, { ignoreSearch: true }))
          .then((kept) => kept || Response.error()),
      ),
  );
});
