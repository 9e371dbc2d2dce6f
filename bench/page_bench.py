#!/usr/bin/python3
"""How fast the browser edition shows its first report, beside a blank page
of the same size, in headless Chromium; and how fast a slot change with its
report is. Printed as a table: median and spread of several runs, each
measured side by side in one run of the browser, and the goals.

    page_bench.py --page BUILD-WEB/web --single BUILD-WEB/dist/diz.html [--runs 15] [--trace]

The time of a page is from the navigation's start to its first report shown
(window.dizPage.readyAt, set as the report is put on screen); that of a blank
page, to its last script having run: a page holding nothing but a comment and
that script, of the same size as the page it stands beside (the single file's
bytes; the served page's: index.html and the files it loads before its first
report), opened the same way. Rows:
  single file       diz.html from disk (file://), its own folder
  served            the page served by Python's http.server, its service
                    worker in control (every visit after the first)
  served, first     the same with the service worker, its caches and the
                    browser's cache cleared before each visit
Goals: the single file and the served page at most 1.2 x their blank page;
a slot change with its report, 95th percentile, under 5 ms; the single file
at most 300 KB, 100 KB gzip-compressed.

--trace records one more load of each with Chromium's performance trace and
prints the way to the first report (the page's request and reading, its
parsing, the scripts, the storage's opening and reading, the WebAssembly's
compiling and instantiation, style and layout) and where the main thread's
time went.
"""

import argparse
import gzip
import json
import os
import shutil
import statistics
import sys
import tempfile

sys.dont_write_bytecode = True  # the browser tests' helpers, imported from the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from driving_page import start_server  # noqa: E402
from headless_chromium import start_browser  # noqa: E402

# What the served page loads before its first report (the worker's registration
# and the manifest aside): the size of the blank page it stands beside.
SERVED_FILES = ["index.html", "style.css", "page.js", "diz.js", "diz.wasm", "icon.svg"]

GOAL_RATIO = 1.2
GOAL_SINGLE_BYTES = 300 * 1024
GOAL_SINGLE_GZIP = 100 * 1024

READY = """
    const done = arguments[0];
    const wait = () => window.dizPage ? window.dizPage.ready.then(
        () => done(window.dizPage.readyAt), (e) => done(-1)) : setTimeout(wait, 5);
    wait();"""


def read(path):
    with open(path, "rb") as f:
        return f.read()


def blank_page(path, size):
    head = "<!doctype html><title>blank</title><!--"
    tail = "--><script>window.blankAt = performance.now();</script>"
    with open(path, "w") as f:
        f.write(head + "x" * max(0, size - len(head) - len(tail)) + tail)


def first_report(driver, url):
    driver.get(url)
    return driver.execute_async_script(READY)


def blank(driver, url):
    driver.get(url)
    return driver.execute_script("return window.blankAt")


def forget_the_site(driver, origin):
    """The service worker, its caches, the storage and the browser's cache of
    the origin cleared, as on a first visit."""
    driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                           {"origin": origin, "storageTypes": "all"})
    driver.execute_cdp_cmd("Network.clearBrowserCache", {})


def slot_changes(driver, url):
    """The time of each of 270 slot changes with their reports, in ms."""
    driver.get(url)
    driver.execute_async_script(READY)
    return driver.execute_script("""
        const input = document.getElementById('SpinEdit1');
        const times = [];
        for (let round = 0; round < 3; ++round) {
          for (let slot = 1; slot <= 90; ++slot) {
            const t0 = performance.now();
            input.value = String(slot);
            input.dispatchEvent(new Event('input', {bubbles: true}));
            times.push(performance.now() - t0);
          }
        }
        return times;""")


def row(name, times, blank_times=None, goal=""):
    median = statistics.median(times)
    ratio = "%5.2f" % (median / statistics.median(blank_times)) if blank_times else "     "
    return "  %-30s %7.0f %7.0f %7.0f    %s   %s" % (name, median, min(times), max(times),
                                                     ratio, goal)


# The trace's events that mark the way to the first report, by what they stand for.
MILESTONES = {
    "ResourceSendRequest": "request", "ResourceFinish": "response read",
    "TextResourceDecoder::Decode": "text decoded", "ParseHTML": "HTML parsed",
    "EvaluateScript": "script run", "domContentLoadedEventEnd": "DOMContentLoaded",
    "IDBFactory::open": "storage opened", "IDBOpenDBRequest::onSuccess(database)": "storage open",
    "IDBObjectStore::get": "storage read", "IDBRequest::SendResult": "storage read done",
    "wasm.AsyncCompile": "WebAssembly compile", "wasm.FinishStreaming": "WebAssembly streamed",
    "wasm.AsyncInstantiate": "WebAssembly instantiated", "Layout": "layout",
    "UpdateLayoutTree": "style", "diz-ready": "first report",
}


async def _trace_events(ws_url, url, settle):
    import trio
    import trio_websocket
    events = []
    async with trio_websocket.open_websocket_url(ws_url, max_message_size=1 << 26) as ws:
        async def call(n, method, params=None):
            await ws.send_message(json.dumps({"id": n, "method": method, "params": params or {}}))
        await call(1, "Tracing.start", {"transferMode": "ReportEvents", "traceConfig": {
            "includedCategories": ["devtools.timeline", "v8", "v8.wasm", "blink.user_timing",
                                   "loading", "blink", "IndexedDB",
                                   "disabled-by-default-devtools.timeline"]}})
        while json.loads(await ws.get_message()).get("id") != 1:
            pass
        await call(2, "Page.navigate", {"url": url})
        await trio.sleep(settle)
        await call(3, "Tracing.end")
        while True:
            message = json.loads(await ws.get_message())
            if message.get("method") == "Tracing.dataCollected":
                events += message["params"]["value"]
            elif message.get("method") == "Tracing.tracingComplete":
                return events


def trace(driver, url):
    """One load of url under Chromium's performance trace (DevTools'
    Tracing domain, reached through the browser's debugging address): the
    milestones on the way to the first report, ms after the navigation's
    start, and the renderer's main thread's own time by event, before it."""
    import trio
    import urllib.request
    address = driver.capabilities["goog:chromeOptions"]["debuggerAddress"]
    targets = json.load(urllib.request.urlopen("http://%s/json" % address))
    target = [t for t in targets if t["type"] == "page"][0]["webSocketDebuggerUrl"]
    events = trio.run(_trace_events, target, url, 3.0)
    starts = [e for e in events if e.get("name") == "navigationStart" and
              url.split("/")[-1] in json.dumps(e.get("args", {}))]
    ready = [e for e in events if e.get("name") == "diz-ready"]
    if not starts or not ready:
        return [], []
    start, end = starts[-1], ready[-1]["ts"]
    milestones = []
    for e in sorted(events, key=lambda e: e.get("ts", 0)):
        if e.get("pid") == start["pid"] and start["ts"] <= e.get("ts", 0) <= end and \
                e.get("name") in MILESTONES and (e.get("dur", 0) >= 1000 or e.get("ph") != "X"):
            data = e.get("args", {}).get("data")
            where = data.get("url", "") if isinstance(data, dict) else ""
            milestones.append(((e["ts"] - start["ts"]) / 1000, e.get("dur", 0) / 1000,
                               MILESTONES[e["name"]], where.split("/")[-1][:40]))
    # The main thread's own time: each event's duration less its children's.
    own, stack = {}, []
    main = sorted((e for e in events if e.get("pid") == start["pid"] and
                   e.get("tid") == start["tid"] and e.get("ph") == "X" and
                   start["ts"] <= e["ts"] <= end), key=lambda e: (e["ts"], -e.get("dur", 0)))
    for e in main:
        finish = e["ts"] + e.get("dur", 0)
        while stack and stack[-1][1] <= e["ts"]:
            stack.pop()
        if stack:
            parent = stack[-1][0]["name"]
            own[parent] = own.get(parent, 0) - (min(finish, stack[-1][1]) - e["ts"])
        own[e["name"]] = own.get(e["name"], 0) + e.get("dur", 0)
        stack.append((e, finish))
    return milestones, sorted(((n, t / 1000) for n, t in own.items()), key=lambda kv: -kv[1])[:10]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--single", required=True)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--trace", action="store_true")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="diz-bench-")
    single = os.path.join(work, "single", "diz.html")
    os.makedirs(os.path.dirname(single))
    shutil.copy(args.single, single)
    size = os.path.getsize(single)
    blank_page(os.path.join(work, "blank.html"), size)
    served = os.path.join(work, "web")
    shutil.copytree(args.page, served)
    served_size = sum(os.path.getsize(os.path.join(served, name)) for name in SERVED_FILES)
    blank_page(os.path.join(served, "blank.html"), served_size)
    server = start_server(served)
    origin = "http://127.0.0.1:%d" % server.server_port
    urls = {"single": "file://" + single, "blank file": "file://" + os.path.join(work, "blank.html"),
            "served": origin + "/index.html", "blank served": origin + "/blank.html"}

    driver = start_browser("en-US", tempfile.mkdtemp(prefix="diz-bench-downloads-"))
    try:
        # One visit of each first: the service worker installed, the files read once.
        first_report(driver, urls["single"])
        first_report(driver, urls["served"])
        driver.execute_async_script(
            "const done = arguments[0]; navigator.serviceWorker.ready.then(() => done());")
        times = {name: [] for name in ["single", "blank file", "served", "blank served",
                                       "served first"]}
        for _ in range(args.runs):
            times["blank file"].append(blank(driver, urls["blank file"]))
            times["single"].append(first_report(driver, urls["single"]))
            times["blank served"].append(blank(driver, urls["blank served"]))
            times["served"].append(first_report(driver, urls["served"]))
            forget_the_site(driver, origin)
            times["served first"].append(first_report(driver, urls["served"]))
            driver.execute_async_script(
                "const done = arguments[0]; navigator.serviceWorker.ready.then(() => done());")
        changes = sorted(slot_changes(driver, urls["served"]))

        print("\nThe page's first report, ms after the navigation's start (%d runs):" % args.runs)
        print("  %-30s %7s %7s %7s    %s   %s" % ("", "median", "min", "max", "ratio", "goal"))
        goal = "ratio <= %.1f" % GOAL_RATIO
        print(row("blank page, file://", times["blank file"]) + "(%d bytes)" % size)
        print(row("single file, file://", times["single"], times["blank file"], goal))
        print(row("blank page, served", times["blank served"]) + "(%d bytes)" % served_size)
        print(row("served, worker in control", times["served"], times["blank served"], goal))
        print(row("served, first visit", times["served first"], times["blank served"]))
        p95 = changes[int(len(changes) * 0.95)]
        print("\nA slot change with its report: median %.2f ms, 95th percentile %.2f ms "
              "(goal < 5 ms), slowest %.2f ms (%d changes)"
              % (statistics.median(changes), p95, changes[-1], len(changes)))
        print("\nSizes, in bytes (gzip-compressed):")
        for name in SERVED_FILES[1:]:
            data = read(os.path.join(args.page, name))
            print("  %-12s %7d (%6d)" % (name, len(data), len(gzip.compress(data, 9))))
        whole = read(single)
        print("  %-12s %7d (%6d)   goal <= %d (<= %d)" % (
            "diz.html", len(whole), len(gzip.compress(whole, 9)), GOAL_SINGLE_BYTES,
            GOAL_SINGLE_GZIP))

        if args.trace:
            for name in ["single", "served"]:
                milestones, own = trace(driver, urls[name])
                print("\nThe way to the first report, %s (ms after the navigation's start, "
                      "and how long):" % name)
                for at, took, what, where in milestones:
                    print("  %7.1f %6.1f  %s %s" % (at, took, what, where))
                print("  the main thread's own time before it, by event:")
                for event, ms in own:
                    print("    %-50s %6.1f" % (event, ms))
    finally:
        driver.quit()
        server.shutdown()
        server.server_close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
