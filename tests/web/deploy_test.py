#!/usr/bin/python3
"""The browser edition as it reaches its users, in headless Chromium.

    deploy_test.py --page BUILD-WEB/web --single BUILD-WEB/dist/diz.html
                   --desktop BUILD [unittest options]

The single file opened from disk (file://) from a folder of its own: the
first report, the handlers, the catalogue kept in the browser for that file,
opening a catalogue, the downloads' bytes against the desktop program's. The
served page (a copy of --page on Python's http.server): its service worker in
control, a reload without a network, a changed build taken after reload, no
installability error, the Content-Security-Policy in force with every request
the page makes to its own origin. Both: a name with markup shown as text,
and the time from navigation to the first report, printed beside that of a
blank page of the single file's size.
"""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402  (its browser, server and page-driving helpers)
from page_test import FIRST_REPORT, read, replay_on_desktop, start_browser, start_server  # noqa

ASSEMBLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web",
                        "assemble.py")

# A name that would run a script if the page ever took it as markup.
MARKUP_NAME = "<img src=x onerror=window.dizInjected=1>"

# The steps whose catalogue and export the downloads must equal.
STEPS = [("type", "ss_LabeledEdit", "170"), ("click", "Button2"),
         ("type", "SpinEdit1", "6"), ("type", "nazv_LabeledEdit", "Дизель-7"),
         ("type", "grup_SE", "3"), ("click", "Button2")]


class Driving(page_test.DrivingPage, unittest.TestCase):
    """The page test's ways of driving the page, on self.driver."""

    def wait_ready(self):
        failure = self.driver.execute_async_script("""
            const done = arguments[0];
            const wait = () => window.dizPage ? window.dizPage.ready.then(() => done(null),
                                                                          (e) => done(String(e)))
                                              : setTimeout(wait, 10);
            wait();""")
        self.assertIsNone(failure)
        return self.driver.execute_script("return window.dizPage.readyAt")

    def check_markup_name_is_text(self):
        self.type("nazv_LabeledEdit", MARKUP_NAME)
        self.click("Button2")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ " + MARKUP_NAME)
        self.assertEqual(self.el("Label3").text, self.line(1))
        time.sleep(0.2)
        self.assertEqual(self.driver.execute_script(
            "return [document.querySelectorAll('img[src=\"x\"]').length, "
            "window.dizInjected === undefined]"), [0, True])

    def check_inline_probe_is_refused(self):
        """A script element added to the page, inline and not pinned by the
        policy, does not run, and the browser reports the violation."""
        ran, violation = self.driver.execute_async_script("""
            const done = arguments[0];
            let violation = '';
            document.addEventListener('securitypolicyviolation',
                                      (e) => { violation = e.violatedDirective; });
            const probe = document.createElement('script');
            probe.textContent = 'window.dizProbe = true;';
            document.body.append(probe);
            setTimeout(() => done([window.dizProbe === true, violation]), 100);""")
        self.assertFalse(ran)
        self.assertTrue(violation.startswith("script-src"), violation)


def time_to_first_report(driver, url, runs=3):
    """The median, over fresh loads, of the time from navigation start to the
    first report shown, in ms."""
    times = []
    for _ in range(runs):
        driver.get(url)
        times.append(driver.execute_async_script("""
            const done = arguments[0];
            const wait = () => window.dizPage ? window.dizPage.ready.then(
                () => done(window.dizPage.readyAt)) : setTimeout(wait, 5);
            wait();"""))
    return sorted(times)[len(times) // 2]


def time_to_blank_page(driver, folder, size, runs=3):
    """The same for a page of size bytes that holds nothing but a comment and
    the script that notes when it has been read."""
    head = "<!doctype html><title>blank</title><!--"
    tail = "--><script>window.blankAt = performance.now();</script>"
    path = os.path.join(folder, "blank.html")
    with open(path, "w") as f:
        f.write(head + "x" * max(0, size - len(head) - len(tail)) + tail)
    times = []
    for _ in range(runs):
        driver.get("file://" + path)
        times.append(driver.execute_script("return window.blankAt"))
    return sorted(times)[len(times) // 2]


class SingleFile(Driving):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="diz-single-")
        cls.path = os.path.join(cls.folder, "diz.html")
        shutil.copy(page_test.ARGS.single, cls.path)
        cls.url = "file://" + cls.path
        cls.downloads = tempfile.mkdtemp(prefix="diz-downloads-")
        cls.driver = start_browser("en-US", cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def open_file(self, keep_storage=False):
        self.driver.get(self.url)
        if not keep_storage:
            self.driver.execute_async_script("""
                const done = arguments[0];
                window.dizPage.ready.then(() => {
                  const r = indexedDB.deleteDatabase('dizel');
                  r.onsuccess = r.onerror = r.onblocked = () => done();
                });""")
            self.driver.get(self.url)
        return self.wait_ready()

    def test_1_size_and_time_to_first_report(self):
        size = os.path.getsize(page_test.ARGS.single)
        gz = len(gzip.compress(read(page_test.ARGS.single), 9))
        single = time_to_first_report(self.driver, self.url)
        blank = time_to_blank_page(self.driver, tempfile.mkdtemp(prefix="diz-blank-"), size)
        print("\n  diz.html %d bytes, %d gzip-compressed" % (size, gz))
        print("  single file: first report %.0f ms after navigation; a blank page of its size "
              "%.0f ms; ratio %.1f" % (single, blank, single / max(blank, 0.1)))
        self.assertLess(size, 400 * 1024)
        self.assertLess(gz, 150 * 1024)
        self.assertLess(single, 1000)

    def test_first_report_and_slot_six_with_zero_calculation(self):
        self.open_file()
        self.assertEqual(self.lines(), FIRST_REPORT)
        self.type("SpinEdit1", "6")
        self.click("Button1")
        self.assertEqual(self.line(16), "постоянная времени судна 200")
        self.assertEqual(self.line(17), "постоянная времени двигателя 5")
        # The error box, its caption the module's name as when served.
        self.type("mat_LabeledEdit", "abc")
        self.click("Button2")
        self.assertEqual(self.box(), "'abc' is not a valid integer value.")
        self.assertEqual(self.el("BoxCaption").text, "diz")
        self.close_box()

    def test_a_store_is_kept_after_reloading_the_file(self):
        self.open_file()
        self.assertIn("хранится в этом браузере", self.el("Status").text)
        self.take([("type", "SpinEdit1", "4"), ("type", "ss_LabeledEdit", "177"),
                   ("click", "Button2")])
        self.saved()
        self.open_file(keep_storage=True)
        self.type("SpinEdit1", "4")
        self.assertEqual(self.line(7), "Ход поршня(см) 177")

    def test_opened_catalogue_and_downloads_equal_the_desktop(self):
        work = tempfile.mkdtemp(prefix="diz-desktop-")
        replay_on_desktop(STEPS, work)
        tex = read(os.path.join(work, "DVI.Tex"))
        pas = read(os.path.join(work, "diz0.PAS"))
        # The steps taken in the file give the desktop's bytes.
        self.open_file()
        self.assertEqual(self.take(STEPS), [])
        self.saved()
        self.assertEqual(self.download("SaveTex", "DVI.Tex"), tex)
        self.assertEqual(self.download("SavePas", "diz0.PAS"), pas)
        # The desktop's catalogue opened in a fresh start: its slots 1 and 6.
        self.open_file()
        self.el("OpenFile").send_keys(os.path.join(work, "DVI.Tex"))
        WebDriverWait(self.driver, 5).until(lambda d: self.line(7) == "Ход поршня(см) 170")
        self.type("SpinEdit1", "6")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ Дизель-7")
        self.assertEqual(self.download("SaveTex", "DVI.Tex"), tex)

    def test_the_policy_pins_the_inline_scripts_and_names_stay_text(self):
        self.open_file()
        policy = self.driver.execute_script(
            "return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]')"
            ".content")
        self.assertIn("connect-src 'none'", policy)
        self.assertNotIn("unsafe-eval", policy.replace("wasm-unsafe-eval", ""))
        self.assertNotIn("unsafe-inline", policy)
        self.check_inline_probe_is_refused()
        self.check_markup_name_is_text()


class Served(Driving):
    @classmethod
    def setUpClass(cls):
        # A copy, so that a test can serve a changed build.
        cls.folder = os.path.join(tempfile.mkdtemp(prefix="diz-served-"), "web")
        shutil.copytree(page_test.ARGS.page, cls.folder)
        cls.server = start_server(cls.folder)
        cls.origin = "http://127.0.0.1:%d" % cls.server.server_port
        cls.url = cls.origin + "/index.html"
        cls.driver = start_browser("en-US", tempfile.mkdtemp(prefix="diz-downloads-"))

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()

    def open_controlled(self):
        """The page loaded, then again until its service worker controls it."""
        self.driver.get(self.url)
        self.wait_ready()
        self.driver.set_script_timeout(20)
        self.driver.execute_async_script("""
            const done = arguments[0];
            navigator.serviceWorker.ready.then(() => {
              if (navigator.serviceWorker.controller) done();
              else navigator.serviceWorker.addEventListener('controllerchange', () => done());
            });""")
        self.driver.get(self.url)
        self.wait_ready()
        self.assertTrue(self.driver.execute_script(
            "return navigator.serviceWorker.controller !== null"))

    def cache_names(self):
        return self.driver.execute_async_script(
            "const done = arguments[0]; caches.keys().then(done);")

    def test_1_time_to_first_report(self):
        served = time_to_first_report(self.driver, self.url)
        size = os.path.getsize(page_test.ARGS.single)
        blank = time_to_blank_page(self.driver, tempfile.mkdtemp(prefix="diz-blank-"), size)
        print("\n  served page: first report %.0f ms after navigation; a blank page of the "
              "single file's size %.0f ms; ratio %.1f" % (served, blank, served / max(blank, 0.1)))
        self.assertLess(served, 1000)

    def test_installable_and_a_reload_offline_still_computes(self):
        self.open_controlled()
        errors = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(errors.get("installabilityErrors"), [])
        manifest = self.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest.get("errors"), [])
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        try:
            self.driver.get(self.url)
            self.wait_ready()
            self.assertEqual(self.lines(), FIRST_REPORT)
            self.type("SpinEdit1", "6")
            self.click("Button1")
            self.assertEqual(self.line(17), "постоянная времени двигателя 5")
        finally:
            self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": False, "latency": 0, "downloadThroughput": -1,
                "uploadThroughput": -1})

    def test_a_changed_build_is_taken_after_reload(self):
        self.open_controlled()
        before = self.cache_names()
        self.assertEqual(len(before), 1)
        # A new build: page.js changed, the worker made again as the build does.
        with open(os.path.join(self.folder, "page.js"), "a") as f:
            f.write("\nwindow.dizBuild = 'next';\n")
        files = sorted(n for n in os.listdir(self.folder) if n != "sw.js")
        subprocess.run([sys.executable, ASSEMBLE, "worker", "--template",
                        os.path.join(os.path.dirname(ASSEMBLE), "sw.js"), "--folder",
                        self.folder, "--out", os.path.join(self.folder, "sw.js")] + files,
                       check=True)
        self.driver.refresh()
        self.wait_ready()
        self.assertEqual(self.driver.execute_script("return window.dizBuild"), "next")
        WebDriverWait(self.driver, 10).until(
            lambda d: len(self.cache_names()) == 1 and self.cache_names() != before)

    def test_the_policy_is_in_force_and_every_request_is_the_pages_own(self):
        self.driver.get(self.url)
        self.wait_ready()
        self.check_inline_probe_is_refused()
        self.check_markup_name_is_text()
        requests = self.driver.execute_script(
            "return performance.getEntriesByType('navigation').concat("
            "performance.getEntriesByType('resource')).map((e) => e.name)")
        print("\n  requests: " + ", ".join(sorted(set(r[len(self.origin):] for r in requests))))
        self.assertIn(self.origin + "/diz.wasm", requests)
        for request in requests:
            self.assertTrue(request.startswith(self.origin + "/"), request)


def main():
    page_test.main(more_paths=["single"])


if __name__ == "__main__":
    main()
