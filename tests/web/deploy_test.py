#!/usr/bin/python3
"""The browser edition as it reaches its users, in headless Chromium.

    deploy_test.py --page BUILD-WEB/web --single BUILD-WEB/dist/diz.html
                   --desktop BUILD [unittest options]

The single file opened from disk (file://) from a folder of its own: its
size, the first report, the handlers, the catalogue kept in the browser for
that file, opening a catalogue, the downloads' bytes against the desktop
program's. The served page (a copy of --page on Python's http.server): its
service worker in control, a reload without a network, a changed build taken
after reload, no installability error, the Content-Security-Policy in force
with every request the page makes to its own origin. Both: a name and a CSV
cell with markup shown as text, never as elements. (How fast each shows its
first report: bench/page_bench.py.)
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

sys.dont_write_bytecode = True  # the helpers are imported from the source tree; it stays clean
import driving_page  # noqa: E402
from driving_page import FIRST_REPORT, desktop, read, start_browser, start_server  # noqa: E402

ASSEMBLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web",
                        "assemble.py")

# A name that would run a script if the page ever took it as markup.
MARKUP_NAME = "<img src=x onerror=window.dizInjected=1>"

# A CSV cell that the import's error message quotes whole (24 characters):
# markup that would lose its text and make elements, and run a script where
# no policy stops it.
MARKUP_CELL = "<b><img src onerror=x=1>"

# The steps whose catalogue and export the downloads must equal (cases.txt's lines).
STEPS = ["type ss_LabeledEdit 170", "click Button2", "type SpinEdit1 6",
         "type nazv_LabeledEdit Дизель-7", "type grup_SE 3", "click Button2"]


class Driving(driving_page.DrivingPage, unittest.TestCase):
    """The ways of driving the page, on self.driver; the checks both the
    single file and the served page pass."""

    def no_injected_element(self):
        time.sleep(0.2)
        self.assertEqual(self.driver.execute_script(
            "return [document.querySelectorAll('img[src=\"x\"], #BoxText *').length, "
            "window.dizInjected === undefined && window.x === undefined]"), [0, True])

    def check_csv_error_is_text(self):
        """A CSV whose faulty cell holds markup: the error box shows diztable's
        message, the cell in it, literally."""
        work = tempfile.mkdtemp(prefix="diz-markup-")
        path = os.path.join(work, "markup.csv")
        with open(path, "w", newline="", encoding="utf-8") as f:
            f.write("slot,nazv,obor0,moch0,DD,SS,mat,bb\r\n3,A,%s,2,3,4,0,1\r\n" % MARKUP_CELL)
        run = subprocess.run([desktop("diztable"), "--import-csv", "markup.csv"], cwd=work,
                             capture_output=True, timeout=60)
        messages = [line for line in run.stderr.decode().splitlines()
                    if not line.startswith("diztable:")]
        self.assertIn("'%s'" % MARKUP_CELL, "".join(messages))
        self.el("OpenCsvFile").send_keys(path)
        WebDriverWait(self.driver, 10).until(lambda d: self.box() is not None)
        self.assertEqual(self.box().split("\n"), messages)
        self.no_injected_element()
        self.close_box()

    def check_markup_name_is_text(self):
        self.type("nazv_LabeledEdit", MARKUP_NAME)
        self.click("Button2")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ " + MARKUP_NAME)
        self.assertEqual(self.el("Label3").text, self.line(1))
        self.no_injected_element()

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


class SingleFile(Driving, driving_page.SingleFileDriver):
    def test_size_of_the_file_to_hand_on(self):
        size = os.path.getsize(driving_page.ARGS.single)
        gz = len(gzip.compress(read(driving_page.ARGS.single), 9))
        print("\n  diz.html %d bytes, %d gzip-compressed" % (size, gz))
        # The module's WebAssembly compressed inside, the scripts compacted:
        # 157 KB, 97 KB gzip-compressed, on 2026-12-18.
        self.assertLessEqual(size, 300 * 1024)
        self.assertLessEqual(gz, 100 * 1024)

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
        work = driving_page.replay_case_on_desktop(STEPS)
        tex = read(os.path.join(work, "DVI.Tex"))
        pas = read(os.path.join(work, "diz0.PAS"))
        # The steps taken in the file give the desktop's bytes.
        self.open_file()
        self.assertEqual(self.take(driving_page.steps(STEPS)), [])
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

    def test_the_policy_pins_the_inline_scripts_and_markup_stays_text(self):
        self.open_file()
        policy = self.driver.execute_script(
            "return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]')"
            ".content")
        self.assertIn("connect-src 'none'", policy)
        self.assertNotIn("unsafe-eval", policy.replace("wasm-unsafe-eval", ""))
        self.assertNotIn("unsafe-inline", policy)
        self.check_inline_probe_is_refused()
        self.check_markup_name_is_text()
        self.check_csv_error_is_text()


class Served(Driving):
    @classmethod
    def setUpClass(cls):
        # A copy, so that a test can serve a changed build.
        cls.folder = os.path.join(tempfile.mkdtemp(prefix="diz-served-"), "web")
        shutil.copytree(driving_page.ARGS.page, cls.folder)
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

    def version(self):
        """The build's version, by which the page asks for its files."""
        return self.driver.execute_script(
            "return new URL(document.querySelector('script[src^=\"page.js\"]').src)"
            ".searchParams.get('v')")

    def cache_names(self):
        return self.driver.execute_async_script(
            "const done = arguments[0]; caches.keys().then(done);")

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
        self.check_csv_error_is_text()
        requests = self.driver.execute_script(
            "return performance.getEntriesByType('navigation').concat("
            "performance.getEntriesByType('resource')).map((e) => e.name)")
        print("\n  requests: " + ", ".join(sorted(set(r[len(self.origin):] for r in requests))))
        # The module's WebAssembly fetched once, by the build's version.
        self.assertEqual([r for r in requests if "/diz.wasm" in r],
                         [self.origin + "/diz.wasm?v=" + self.version()])
        for request in requests:
            self.assertTrue(request.startswith(self.origin + "/"), request)


if __name__ == "__main__":
    driving_page.main(more_paths=["single"])
