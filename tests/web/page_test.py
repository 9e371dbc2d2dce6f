#!/usr/bin/python3
"""The browser edition's page in headless Chromium, driven by Selenium.

    page_test.py --page BUILD-WEB/web --desktop BUILD [unittest options]

--page is the folder the page is served from (index.html beside diz.js and
diz.wasm); --desktop the native build, whose diztable and
tests/qt/window_replay give what the desktop program computes and writes
for the same catalogue and the same steps, and whose tests/form_design_json
the window's design that the page follows. The page is served by Python's
http.server on a free port of 127.0.0.1; every test starts from an empty
browser storage. The speed and size figures are printed.
"""

import argparse
import functools
import gzip
import http.server
import json
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

ARGS = None

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

# The first report of the built-in catalogue: slot 1, group 1 shown, load 0.
FIRST_REPORT = [
    "50 % Группа № 1",
    "НАЗВАНИЕ ДВИГАТЕЛЯ K84EF",
    " ",
    "Число оборотов в мин 121",
    "Мощность (КВТ на цилиндр) 2750",
    "Диаметр (см) 84",
    "Ход поршня(см) 180",
    "Вид материала(0- чугун,1-сулумин)0",
    "число полостей цилиндров 1",
    " ",
    "радиус кривошипа 90",
    "растояние между цилиндрами 126",
    "длина шатуна 360",
    "коэффициент материала 140.4",
    "момент инерции 1828757.59561625",
    "постоянная времени судна 267.362221581323",
    "постоянная времени двигателя 0",
    "коэффициент саморегулирования двигателя 0",
    "коэффициент нагрузки двигателя 0",
]

EDITS = ["nn_LabeledEdit", "kvt_LabeledEdit", "dd_LabeledEdit", "ss_LabeledEdit",
         "mat_LabeledEdit", "pol_LabeledEdit", "nazv_LabeledEdit"]

RECORD = struct.Struct("<B10s5x4d2B6x")  # the 56-byte catalogue record


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_server(folder):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(language, downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for arg in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + tempfile.mkdtemp(prefix="diz-chromium-"),
                "--lang=" + language, "--window-size=900,640"]:
        options.add_argument(arg)
    options.add_experimental_option("prefs", {
        "intl.accept_languages": language,
        "download.default_directory": downloads,
        "download.prompt_for_download": False,
    })
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    return driver


def desktop(*parts):
    return os.path.join(ARGS.desktop, *parts)


def replay_on_desktop(steps, folder):
    """Takes the steps in the desktop window (window_replay) in folder; gives
    the texts of the error boxes it showed."""
    script = "".join(" ".join(step) + "\n" for step in steps)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C")
    run = subprocess.run([desktop("tests", "qt", "window_replay")], input=script.encode(),
                         cwd=folder, env=env, capture_output=True, timeout=60, check=True)
    return [line[len("box: "):] for line in run.stdout.decode().splitlines()
            if line.startswith("box: ")]


def form_design():
    """The window's design table as the desktop build prints it."""
    run = subprocess.run([desktop("tests", "form_design_json")], capture_output=True,
                         timeout=60, check=True)
    return json.loads(run.stdout.decode())


def read(path):
    with open(path, "rb") as f:
        return f.read()


class DrivingPage:
    """The ways of driving the page, on self.driver (and self.downloads, where
    the browser saves): for test classes that make their own browser."""

    def open_page(self, keep_storage=False):
        d = self.driver
        if not keep_storage:
            d.get(self.url + "icon.svg")  # the same origin, no open storage
            d.execute_async_script("""
                const done = arguments[0];
                const r = indexedDB.deleteDatabase('dizel');
                r.onsuccess = r.onerror = r.onblocked = () => done();""")
        d.get(self.url + "index.html")
        failure = d.execute_async_script("""
            const done = arguments[0];
            window.dizPage.ready.then(() => done(null), (e) => done(String(e)));""")
        self.assertIsNone(failure)
        return d.execute_script("return window.dizPage.readyAt")

    def el(self, control):
        return self.driver.find_element(By.ID, control)

    def lines(self):
        return self.el("Memo1").get_property("value").split("\n")

    def line(self, n):
        return self.lines()[n - 1]

    def edit_texts(self):
        return [self.el(e).get_property("value") for e in EDITS]

    def type(self, control, text):
        """Replaces a field's text by typing, as the desktop tests do: focus,
        select all, then one key per character (Delete for an empty text)."""
        field = self.el(control)
        self.driver.execute_script("arguments[0].focus();", field)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text if text else Keys.DELETE)

    def click(self, control):
        self.el(control).click()

    def box(self):
        """The error box's text when it is open, else None."""
        return self.driver.execute_script(
            "const b = document.getElementById('Box');"
            "return b.open ? document.getElementById('BoxText').textContent : null;")

    def close_box(self):
        self.click("BoxOk")
        WebDriverWait(self.driver, 5).until(lambda d: self.box() is None)

    def take(self, steps):
        """Takes (verb, control[, text]) steps; gives the texts of the boxes,
        each closed with OK."""
        boxes = []
        for step in steps:
            if step[0] == "type":
                self.type(step[1], step[2])
            else:
                self.click(step[1])
            text = self.box()
            if text is not None:
                boxes.append(text)
                self.close_box()
        return boxes

    def saved(self):
        self.driver.execute_async_script(
            "const done = arguments[0]; window.dizPage.saves.then(() => done());")

    def download(self, button, name):
        path = os.path.join(self.downloads, name)
        if os.path.exists(path):
            os.remove(path)
        self.click(button)
        WebDriverWait(self.driver, 10).until(
            lambda d: os.path.exists(path) and not os.path.exists(path + ".crdownload"))
        time.sleep(0.1)
        return read(path)


class PageDriver(DrivingPage, unittest.TestCase):
    """Drives the page in one browser for a test class (no tests of its own)."""

    @classmethod
    def setUpClass(cls):
        cls.server = start_server(ARGS.page)
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_port
        cls.downloads = tempfile.mkdtemp(prefix="diz-downloads-")
        cls.driver = start_browser("en-US", cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()


class Page(PageDriver):
    # ---- the tests

    # Named to run first: the page's first load in a fresh profile is timed.
    def test_1_first_report_of_the_builtin_catalogue(self):
        ready_ms = self.open_page()
        print("\n  page ready (first report shown) %.0f ms after navigation" % ready_ms)
        self.assertLess(ready_ms, 1000)
        self.assertEqual(self.lines(), FIRST_REPORT)
        self.assertEqual(self.el("Label3").text, "50 % Группа № 1")
        self.assertEqual(self.edit_texts(), ["121", "2750", "84", "180", "0", "1", "K84EF"])
        self.assertEqual(self.driver.title, "Расчет времени судового дизеля")
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "Memo1")

    def test_design_places_captions_and_tab_order(self):
        """The page against the window's design table, as the desktop build
        prints it (report/form_design.h): every control at its place with its
        texts, each label above its edit, the tab order."""
        design = form_design()
        self.open_page()
        self.assertEqual(self.driver.title, design["caption"])
        self.assertEqual(self.el("form").find_element(By.CLASS_NAME, "caption-text").text,
                         design["caption"])
        outer = self.el("form").size
        self.assertEqual([outer["width"], outer["height"]], design["outer"][2:])
        controls = design["controls"]
        self.assertEqual(len(controls), 14)
        # A spin edit's place is that of the box holding its field and buttons;
        # the static text's size follows its text.
        boxes = [c["name"] + "_box" if c["kind"] == "spin_edit" else c["name"] for c in controls]
        geometry = self.driver.execute_script("""
            const client = document.getElementById('client').getBoundingClientRect();
            return arguments[0].map((id) => {
              const r = document.getElementById(id).getBoundingClientRect();
              return [r.left - client.left, r.top - client.top, r.width, r.height];
            });""", boxes)
        for control, place in zip(controls, geometry):
            with self.subTest(control=control["name"]):
                if control["kind"] == "static_text":
                    self.assertEqual(place[:2], control["place"][:2])
                else:
                    self.assertEqual(place, control["place"])
        # Each caption exactly, trailing blanks included, above its edit with
        # the gap between and the left edges aligned.
        captions = self.driver.execute_script("""
            return [...document.querySelectorAll('.edit-label')].map((l) => {
              const edit = document.getElementById(l.htmlFor).getBoundingClientRect();
              const r = l.getBoundingClientRect();
              return [l.htmlFor, l.textContent, edit.top - r.bottom, r.left - edit.left];
            });""")
        self.assertEqual(captions, [[c["name"], c["text"], design["label_gap"], 0]
                                    for c in controls if c["kind"] == "labeled_edit"])
        for control in controls:
            with self.subTest(control=control["name"]):
                element = self.el(control["name"])
                if control["kind"] == "button":
                    self.assertEqual(element.text.replace("\n", " "), control["text"])
                elif control["kind"] == "close_button":
                    # "&Close": the letter after "&" underlined and the access key.
                    key = control["text"].index("&") + 1
                    self.assertEqual(element.text, control["text"].replace("&", ""))
                    self.assertEqual(element.find_element(By.TAG_NAME, "u").text,
                                     control["text"][key])
                    self.assertEqual(element.get_attribute("accesskey"),
                                     control["text"][key].lower())
                elif control["kind"] == "spin_edit":
                    self.assertEqual(element.get_attribute("value"), control["text"])
        # Tab order from the first tab stop through every other by its number.
        order = [c["name"] for c in sorted(controls, key=lambda c: c["tab_order"])
                 if c["tab_order"] >= 0]
        self.driver.execute_script("document.getElementById(arguments[0]).focus()", order[0])
        for expected in order[1:]:
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
            self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), expected)

    def test_slot_six_then_zero_calculation_gives_200_and_5(self):
        self.open_page()
        self.type("SpinEdit1", "6")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ RND90")
        self.assertEqual(self.line(17), "постоянная времени двигателя 0")  # still at load 0
        self.click("Button1")
        self.assertEqual(self.line(16), "постоянная времени судна 200")
        self.assertEqual(self.line(17), "постоянная времени двигателя 5")

    def test_a_group_change_applies_its_load(self):
        self.open_page()
        for group, line1 in [("5", "100 % Группа № 5"), ("6", "40 % Группа № 6"),
                             ("2", "80 % Группа № 2")]:
            self.type("grup_SE", group)
            self.assertEqual(self.line(1), line1)
            self.assertEqual(self.el("Label3").text, line1)
        # After group 2 a slot change computes the new slot at 80 %.
        self.type("SpinEdit1", "6")
        self.assertEqual(self.line(1), "80 % Группа № 2")
        self.assertEqual(self.line(17), "постоянная времени двигателя 8")
        self.assertEqual(len(self.lines()), 19)

    def test_a_code_that_is_no_integer_shows_the_box(self):
        self.open_page()
        before = self.lines()
        self.type("mat_LabeledEdit", "abc")
        self.click("Button2")
        self.assertEqual(self.box(), "'abc' is not a valid integer value.")
        self.assertEqual(self.el("BoxCaption").text, "diz")
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "BoxOk")
        self.close_box()
        self.assertEqual(self.lines(), before)
        self.assertEqual(self.el("mat_LabeledEdit").get_property("value"), "abc")
        # The window goes on: a speed of 0 divides by zero, then all is well again.
        self.assertEqual(self.take([("type", "mat_LabeledEdit", "0"),
                                    ("type", "nn_LabeledEdit", "0"), ("click", "Button2")]),
                         ["Floating point division by zero."])
        self.assertEqual(self.lines(), before)
        self.assertEqual(self.take([("type", "nn_LabeledEdit", "121"), ("click", "Button2")]), [])

    def test_spin_edit_rules(self):
        self.open_page()
        beeps = self.driver.execute_script("return window.dizPage.beeps")
        self.type("SpinEdit1", "12")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ GMTA900")
        self.el("SpinEdit1").send_keys("a")  # refused with a beep
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "12")
        self.assertEqual(self.driver.execute_script("return window.dizPage.beeps"), beeps + 1)
        self.el("SpinEdit1").send_keys(Keys.ARROW_UP)
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "13")
        self.click("SpinEdit1_down")
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "12")
        # Above 90 while typing: slot 90 at once, the text corrected on leaving.
        self.type("SpinEdit1", "95")
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "95")
        ninety = self.lines()
        self.type("nn_LabeledEdit", "1")
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "90")
        self.assertEqual(self.lines()[1:], ninety[1:])
        # Empty: slot 1, and "Изменения" stores into slot 1.
        self.type("SpinEdit1", "")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ K84EF")
        self.type("ss_LabeledEdit", "200")
        self.click("Button2")
        self.type("SpinEdit1", "2")
        self.type("SpinEdit1", "1")
        self.assertEqual(self.line(7), "Ход поршня(см) 200")

    def test_a_pasted_name_keeps_its_first_line(self):
        self.open_page()
        for pasted, kept in [("AB\nCD\nEF", "AB"), ("AB\r\nCD", "AB"), ("\nAB", "")]:
            self.driver.execute_script("""
                const edit = document.getElementById('nazv_LabeledEdit');
                edit.focus();
                edit.select();
                const data = new DataTransfer();
                data.setData('text/plain', arguments[0]);
                edit.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data,
                                                                bubbles: true, cancelable: true}));
                """, pasted)
            self.assertEqual(self.el("nazv_LabeledEdit").get_property("value"), kept)
            self.click("Button2")
            self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ " + kept)

    def test_stores_persist_and_tabs_keep_each_others_slots(self):
        self.open_page()
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        self.open_page(keep_storage=True)  # opened before either stores
        self.take([("type", "SpinEdit1", "5"), ("type", "ss_LabeledEdit", "190"),
                   ("click", "Button2")])
        self.saved()
        self.driver.close()
        self.driver.switch_to.window(first)
        self.take([("type", "SpinEdit1", "3"), ("type", "ss_LabeledEdit", "170"),
                   ("click", "Button2")])
        self.saved()
        self.open_page(keep_storage=True)
        for slot, stroke in [("3", "170"), ("5", "190")]:
            self.type("SpinEdit1", slot)
            self.assertEqual(self.line(7), "Ход поршня(см) " + stroke)

    def test_a_storage_that_fails_is_named_and_the_page_works_from_memory(self):
        # indexedDB.open failing as browsers fail it: thrown at once (a
        # security setting), an error event on its request (the quota), a
        # request blocked by another tab.
        cases = [
            ("throw new DOMException('Access to storage is denied.', 'SecurityError');",
             ["запрещено настройками безопасности браузера",
              "SecurityError: Access to storage is denied"]),
            ("""const request = {};
                setTimeout(() => {
                  request.error = new DOMException('No room left.', 'QuotaExceededError');
                  request.onerror();
                });
                return request;""",
             ["квота хранилища исчерпана", "QuotaExceededError: No room left"]),
            ("const request = {}; setTimeout(() => request.onblocked()); return request;",
             ["другая вкладка страницы держит хранилище"]),
        ]
        for failing_open, reason in cases:
            with self.subTest(reason[0]):
                script = self.driver.execute_cdp_cmd(
                    "Page.addScriptToEvaluateOnNewDocument",
                    {"source": "IDBFactory.prototype.open = function () {%s};" % failing_open})
                try:
                    self.open_page()
                finally:
                    self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                                {"identifier": script["identifier"]})
                status = self.el("Status").text
                for words in reason + ["Каталог живет, пока открыта страница."]:
                    self.assertIn(words, status)
                self.assertEqual(self.lines(), FIRST_REPORT)
                # A store is kept in memory while the page is open.
                self.assertEqual(self.take([("type", "ss_LabeledEdit", "170"),
                                            ("click", "Button2"), ("type", "SpinEdit1", "2"),
                                            ("type", "SpinEdit1", "1")]), [])
                self.saved()
                self.assertEqual(self.line(7), "Ход поршня(см) 170")

    def test_opened_catalogue_reports_as_diztable(self):
        work = tempfile.mkdtemp(prefix="diz-open-")
        replay_on_desktop([], work)  # the built-in table as the desktop writes it
        records = [list(RECORD.unpack_from(read(os.path.join(work, "DVI.Tex")), 56 * i))
                   for i in range(90)]
        for i, r in enumerate(records):  # fractions in every real, one Cyrillic name
            r[2] = r[2] * (1 + (i % 7 + 1) / 97)
            r[3] = r[3] + (i + 1) / 7
            r[4] = r[4] + (i % 5 + 1) * 0.123456789012345678
            r[5] = r[5] - (i % 3 + 1) / 3
        records[11][0], records[11][1] = 6, "Дизель".encode("cp1251").ljust(10, b"\0")
        catalogue = os.path.join(work, "fractions.tex")
        with open(catalogue, "wb") as f:
            f.write(b"".join(RECORD.pack(*r) for r in records))
        short = os.path.join(work, "short.tex")
        with open(short, "wb") as f:
            f.write(read(catalogue)[:5039])

        self.open_page()
        before = self.lines()
        self.el("OpenFile").send_keys(short)
        WebDriverWait(self.driver, 5).until(lambda d: self.box() is not None)
        # No "." after the closing parenthesis, whose code is below that of ".".
        self.assertEqual(self.box(), "short.tex: read: the file ends before record 90 of 90 is "
                                     "complete (5039 of 5040 bytes)")
        self.close_box()
        self.assertEqual(self.lines(), before)
        self.assertEqual(self.download("SaveTex", "DVI.Tex"),
                         read(os.path.join(work, "DVI.Tex")))

        self.el("OpenFile").send_keys(catalogue)
        WebDriverWait(self.driver, 5).until(lambda d: self.lines() != before)
        self.assertEqual(self.line(4), "Число оборотов в мин 122.247422680412")
        pairs = [(1, 1), (6, 1), (12, 4), (2, 2), (90, 6), (45, 5), (17, 3), (33, 6), (60, 2),
                 (71, 5), (8, 3), (29, 1), (54, 4), (66, 6), (83, 2), (6, 5), (12, 1), (39, 3),
                 (77, 4), (90, 1)]
        for slot, group in pairs:
            self.type("SpinEdit1", str(slot))
            self.type("grup_SE", str(group))
            self.click("Button1")
            expected = subprocess.run(
                [desktop("diztable"), "--catalogue", catalogue, "--slot", str(slot),
                 "--group", str(group)], capture_output=True, timeout=30, check=True)
            self.assertEqual(self.lines(), expected.stdout.decode().splitlines(),
                             "slot %d, group %d" % (slot, group))
        self.assertIsNone(self.box())

    def test_downloads_equal_what_the_desktop_program_writes(self):
        steps = [
            ("type", "ss_LabeledEdit", "170"), ("click", "Button2"),
            ("type", "nazv_LabeledEdit", "Дизель-12345"), ("type", "dd_LabeledEdit", "84,25"),
            ("type", "mat_LabeledEdit", "300"), ("click", "Button2"),
            ("type", "mat_LabeledEdit", "abc"), ("click", "Button2"),
            ("type", "SpinEdit1", "6"), ("type", "grup_SE", "3"),
            ("type", "SpinEdit1", "17"), ("type", "kvt_LabeledEdit", "0.00001"),
            ("click", "Button2"), ("type", "pol_LabeledEdit", "7"), ("click", "Button1"),
            ("type", "SpinEdit1", "95"), ("type", "nazv_LabeledEdit", "O'NEIL \u2713"),
            ("click", "Button2"), ("type", "SpinEdit1", "4"), ("type", "nn_LabeledEdit", "0"),
            ("click", "Button2"),
        ]
        work = tempfile.mkdtemp(prefix="diz-desktop-")
        desktop_boxes = replay_on_desktop(steps, work)
        self.open_page()
        self.assertEqual(self.take(steps), desktop_boxes)
        self.assertEqual(desktop_boxes, ["'abc' is not a valid integer value.",
                                         "Floating point division by zero."])
        self.saved()
        tex = read(os.path.join(work, "DVI.Tex"))
        pas = read(os.path.join(work, "diz0.PAS"))
        self.assertEqual(self.download("SaveTex", "DVI.Tex"), tex)
        self.assertEqual(self.download("SavePas", "diz0.PAS"), pas)
        # Kept in the browser: the next visit gives the same bytes.
        self.open_page(keep_storage=True)
        self.assertEqual(self.download("SaveTex", "DVI.Tex"), tex)
        self.assertEqual(self.download("SavePas", "diz0.PAS"), pas)

    def test_close_ends_the_window(self):
        self.open_page()
        self.click("BitBtn1")
        self.assertFalse(self.el("form").is_displayed())
        self.assertTrue(self.el("Closed").is_displayed())

    def test_speed_of_a_slot_change_and_size_of_the_module(self):
        self.open_page()
        times = self.driver.execute_script("""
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
        last = self.lines()  # slot 90, as choosing it by typing shows it
        self.type("SpinEdit1", "2")
        self.type("SpinEdit1", "90")
        self.assertEqual(last, self.lines())
        times.sort()
        median = statistics.median(times)
        p95 = times[int(len(times) * 0.95)]
        wasm = read(os.path.join(ARGS.page, "diz.wasm"))
        script = read(os.path.join(ARGS.page, "diz.js"))
        wasm_gz = len(gzip.compress(wasm, 9))
        print("\n  slot change with its report: median %.2f ms, 95th percentile %.2f ms, "
              "slowest %.2f ms (%d changes)" % (median, p95, times[-1], len(times)))
        print("  diz.wasm %d bytes, %d gzip-compressed; diz.js %d bytes, %d compressed"
              % (len(wasm), wasm_gz, len(script), len(gzip.compress(script, 9))))
        self.assertLess(p95, 5)
        self.assertLess(wasm_gz, 500 * 1024)


class Separator(unittest.TestCase):
    """The decimal separator comes from the browser's language."""

    def test_a_comma_language_writes_a_comma(self):
        server = start_server(ARGS.page)
        driver = start_browser("ru-RU", tempfile.mkdtemp(prefix="diz-downloads-"))
        try:
            driver.get("http://127.0.0.1:%d/index.html" % server.server_port)
            driver.execute_async_script(
                "const done = arguments[0]; window.dizPage.ready.then(() => done());")
            lines = driver.find_element(By.ID, "Memo1").get_property("value").split("\n")
            self.assertEqual(lines[13], "коэффициент материала 140,4")
            dd = driver.find_element(By.ID, "dd_LabeledEdit")
            driver.execute_script("arguments[0].focus(); arguments[0].select();", dd)
            dd.send_keys("84.5")  # any non-digit is the mark
            driver.find_element(By.ID, "Button2").click()
            self.assertEqual(dd.get_property("value"), "84,5")
        finally:
            driver.quit()
            server.shutdown()
            server.server_close()


def main(more_paths=()):
    """Runs the tests of the script started (this one, or a browser test that
    uses it): --page, --desktop and the more_paths read into ARGS, made
    absolute; the other arguments go to unittest."""
    global ARGS
    script = sys.modules["__main__"]
    parser = argparse.ArgumentParser(description=script.__doc__.splitlines()[0])
    names = ["page", "desktop", *more_paths]
    for name in names:
        parser.add_argument("--" + name, required=True)
    ARGS, rest = parser.parse_known_args()
    for name in names:
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    unittest.main(module=script, argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
