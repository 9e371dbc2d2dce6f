// The page's service worker: it keeps every file of the page for use without
// a network. The build writes in the list of files and the build's version (a
// hash of those files), so each build has a cache of its own and drops the
// caches of older ones when it takes over.
//
// The page asks for its script, style, module, icon and manifest by the
// build's version ("page.js?v=VERSION"), under which this worker keeps them:
// a request of its own version is answered from its cache, by the browser
// itself where it routes requests without starting the worker (static
// routes), else by the worker. Any other request, the page itself (a
// navigation) among them, goes to the network first, so a reload shows a
// newly served build at once (a file of another version comes from the
// network too), and the kept copy answers without a network. A navigation's
// request is sent while the worker starts (navigation preload).
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'diz-' + VERSION;

self.addEventListener('install', (event) => {
  const routes = event.addRoutes
    ? event
        .addRoutes([
          {
            condition: { urlPattern: { search: 'v=' + VERSION } },
            source: { cacheName: CACHE },
          },
        ])
        .catch(() => {})
    : Promise.resolve();
  event.waitUntil(
    Promise.all([
      routes,
      caches
        .open(CACHE)
        .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))),
    ]).then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    Promise.all([
      self.registration.navigationPreload && self.registration.navigationPreload.enable(),
      caches
        .keys()
        .then((names) =>
          Promise.all(
            names.filter((n) => n.startsWith('diz-') && n !== CACHE).map((n) => caches.delete(n)),
          ),
        ),
    ]).then(() => self.clients.claim()),
  );
});

// The kept copy of a request's file, whatever its query; an error without one.
function kept(request) {
  return caches
    .open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((response) => response || Response.error());
}

// From the network (a navigation's preloaded answer where there is one);
// the kept copy without a network.
function networkFirst(event) {
  const request = event.request;
  return Promise.resolve(event.preloadResponse)
    .then((preloaded) => preloaded || fetch(request, { cache: 'no-cache' }))
    .catch(() => kept(request));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (request.mode !== 'navigate' && url.searchParams.get('v') === VERSION) {
    event.respondWith(
      caches
        .open(CACHE)
        .then((cache) => cache.match(request))
        .then((response) => response || networkFirst(event)),
    );
    return;
  }
  event.respondWith(networkFirst(event));
});
