"""Driving the browser edition's page in headless Chromium, for the browser
tests (page_test.py, replay_test.py, deploy_test.py, a11y_test.py,
report_io_test.py), and what they compare it with: the desktop program.

    class MyTest(driving_page.PageDriver):      # one browser, the page served
        def test_x(self):
            self.open_page()                     # fresh storage, first report shown
            self.take([Step("type", "SpinEdit1", "6"), Step("click", "Button1", "")])
            self.line(17)                        # "постоянная времени двигателя 5"

    driving_page.main()                          # --page, --desktop, unittest's options

--page is the folder the page is served from (index.html beside diz.js and
diz.wasm); --desktop the native build, whose diztable, window replay and
tests/form_design_json say what the desktop program computes, writes and
looks like. The page is served by Python's http.server on a free port of
127.0.0.1, in the browser that headless_chromium.py sets up (start_browser).
"""

import argparse
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "replay"))
import cases  # noqa: E402  (the operator's cases and the comparison of results)
from headless_chromium import start_browser  # noqa: E402,F401  (the browser, as the tests use it)

ARGS = None

CASES = os.path.join(HERE, "..", "replay", "cases.txt")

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

RECORD = struct.Struct("<B10s5x4d2B6x")  # the 56-byte catalogue record

# The keys cases.txt's "press" names, as Selenium sends them; a letter with
# Ctrl and Shift before it ("Ctrl+Shift+Z") as itself.
KEYS = {"F4": Keys.F4, "F1": Keys.F1, "Enter": Keys.ENTER, "Escape": Keys.ESCAPE,
        "Up": Keys.ARROW_UP, "Down": Keys.ARROW_DOWN, "PageUp": Keys.PAGE_UP,
        "PageDown": Keys.PAGE_DOWN, "Home": Keys.HOME, "End": Keys.END}
MODIFIERS = {"Ctrl": Keys.CONTROL, "Shift": Keys.SHIFT}


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_server(folder):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def desktop(*parts):
    return os.path.join(ARGS.desktop, *parts)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def form_design():
    """The window's design table as the desktop build prints it."""
    run = subprocess.run([desktop("tests", "form_design_json")], capture_output=True,
                         timeout=60, check=True)
    return json.loads(run.stdout.decode())


_window_replays_cases = None


def edits():
    """The names of the window's edits (its labelled edits), from the design table."""
    return [c["name"] for c in form_design()["controls"] if c["kind"] == "labeled_edit"]


def replay_on_desktop(table, out):
    """Replays a table of cases (cases.txt's format: a path, or the table's
    text) in the desktop program and leaves each case's results in OUT/NAME:
    the Qt window's replay (tests/qt/window_replay CASES OUT) where the native
    build's takes a table, else the handlers' own (tests/replay_reference).
    Gives out."""
    global _window_replays_cases
    if not os.path.isfile(table):
        path = os.path.join(tempfile.mkdtemp(prefix="diz-cases-"), "cases.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(table)
        table = path
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C")
    window = desktop("tests", "qt", "window_replay")
    if _window_replays_cases is not False and os.path.exists(window):
        run = subprocess.run([window, table, out], cwd=tempfile.mkdtemp(prefix="diz-replay-"),
                             env=env, stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=300)
        names = [c.name for c in cases.read_cases(table)]
        _window_replays_cases = all(os.path.isdir(os.path.join(out, n)) for n in names)
        if _window_replays_cases:
            if run.returncode != 0:
                raise AssertionError("window_replay failed: " + run.stderr.decode())
            return out
    subprocess.run([desktop("tests", "replay_reference"), table, out], env=env,
                   capture_output=True, timeout=300, check=True)
    return out


def replay_case_on_desktop(steps):
    """One case of steps (cases.txt's lines, without "case") replayed in the
    desktop program; gives the folder of its results (DVI.Tex, diz0.PAS, ...)."""
    out = tempfile.mkdtemp(prefix="diz-desktop-")
    replay_on_desktop("case Steps\n" + "".join(line + "\n" for line in steps), out)
    return os.path.join(out, "Steps")


def steps(lines):
    """cases.txt's lines of steps ("type SpinEdit1 6") as the page takes them."""
    parts = [(line.split(" ", 2) + ["", ""])[:3] for line in lines]
    return [cases.Step(verb, control, cases.unescaped(text)) for verb, control, text in parts]


class DrivingPage:
    """The ways of driving the page, on self.driver (and self.downloads, where
    the browser saves, and self.url, the page's folder): for test classes that
    make their own browser."""

    def wait_ready(self):
        """Waits for the page's first report; gives the time it took from
        navigation, in ms."""
        failure = self.driver.execute_async_script("""
            const done = arguments[0];
            const wait = () => window.dizPage ? window.dizPage.ready.then(() => done(null),
                                                                          (e) => done(String(e)))
                                              : setTimeout(wait, 10);
            wait();""")
        self.assertIsNone(failure)
        return self.driver.execute_script("return window.dizPage.readyAt")

    def open_page(self, keep_storage=False):
        d = self.driver
        if not keep_storage:
            d.get(self.url + "icon.svg")  # the same origin, no open storage
            d.execute_async_script("""
                const done = arguments[0];
                localStorage.clear();
                const r = indexedDB.deleteDatabase('dizel');
                r.onsuccess = r.onerror = r.onblocked = () => done();""")
        d.get(self.url + "index.html")
        return self.wait_ready()

    def el(self, control):
        return self.driver.find_element(By.ID, control)

    def lines(self):
        return self.el("Memo1").get_property("value").split("\n")

    def line(self, n):
        return self.lines()[n - 1]

    def shown_text(self, control):
        """What a control shows: an edit's or chooser's text, a static text's caption."""
        return self.driver.execute_script(
            "const e = document.getElementById(arguments[0]);"
            "return e instanceof HTMLInputElement || e instanceof HTMLTextAreaElement"
            "  ? e.value : e.textContent;", control)

    def focus(self, control):
        self.driver.execute_script("arguments[0].focus();", self.el(control))

    def type(self, control, text):
        """Replaces a field's text by typing, as the desktop tests do: focus,
        select all, then one key per character (Delete for an empty text)."""
        field = self.el(control)
        self.focus(control)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text if text else Keys.DELETE)

    def paste(self, control, text):
        """Replaces a field's text by pasting text from the clipboard (Ctrl+V)."""
        self.driver.execute_async_script("""
            const done = arguments[1];
            navigator.clipboard.writeText(arguments[0]).then(() => done(), (e) => done());""",
                                         text)
        field = self.el(control)
        self.focus(control)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.CONTROL, "v")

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

    def take_step(self, step):
        """Takes one of the operator's steps (cases.Step, cases.txt's verbs
        but answer, write and expect: type, paste, click, doubleclick, up,
        down, press, menu); gives the texts of the boxes it opened, each
        closed with OK."""
        if step.verb == "type":
            self.type(step.control, step.text)
        elif step.verb == "paste":
            self.paste(step.control, step.text)
        elif step.verb in ("up", "down"):
            self.focus(step.control)
            self.el(step.control).send_keys(Keys.ARROW_UP if step.verb == "up"
                                            else Keys.ARROW_DOWN)
        elif step.verb == "click" and step.control == "ListHeader":
            self.list_header(step.text).click()
        elif step.verb == "click" and step.control == "ListRow":
            self.list_row(int(step.text)).click()
        elif step.verb == "click" and step.control == "Explanation":
            self.click("ExplanationText")
        elif step.verb == "doubleclick" and step.control == "ListRow":
            ActionChains(self.driver).double_click(self.list_row(int(step.text))).perform()
        elif step.verb == "click":
            self.click(step.control)
        elif step.verb == "press":
            self.press(step.control)
        elif step.verb == "menu":
            self.menu(step.control, step.text)
        else:
            raise ValueError("not a step the page takes: %r" % (step,))
        return self.boxes_shown()

    def press(self, keys):
        """Presses keys ("F4", "Ctrl+Shift+Z") where the focus is."""
        *modifiers, key = keys.split("+")
        self.driver.switch_to.active_element.send_keys(
            *[MODIFIERS[m] for m in modifiers], KEYS.get(key, key.lower()))

    def menu(self, control, text):
        """Chooses the entry of that text with the mouse: the report's menu
        (Memo1), the buttons that carry its entries; the list dialog's
        actions (List) and the explanation's menu (Explanation), among their
        buttons. The entry must be enabled."""
        buttons = {"Memo1": "[data-report]", "List": "#List [data-action]",
                   "Explanation": "#Explanation [data-explanation]"}[control]
        found = [b for b in self.driver.find_elements(By.CSS_SELECTOR, buttons)
                 if b.get_attribute("textContent") == text]
        self.assertEqual(len(found), 1, "no entry %r in %s" % (text, control))
        self.assertTrue(found[0].is_enabled(), "%r is disabled" % text)
        found[0].click()

    def boxes_shown(self):
        """The texts of the boxes open now, one after the other, each closed
        with OK; their captions are added to self.box_captions."""
        boxes = []
        text = self.box()
        while text is not None:
            boxes.append(text)
            self.box_captions = getattr(self, "box_captions", []) + [self.el("BoxCaption").text]
            self.close_box()
            text = self.box()
        return boxes

    def take(self, steps):
        """Takes (verb, control[, text]) steps; gives the texts of the boxes."""
        boxes = []
        for step in steps:
            boxes += self.take_step(cases.Step(*(tuple(step) + ("",))[:3]))
        return boxes

    # ---- The catalogue list (the dialog List)

    def list_open(self):
        return self.driver.execute_script("return document.getElementById('List').open")

    def open_list(self, by="F4"):
        """Opens the catalogue list by F4 pressed where the focus is, or by a
        click on the button "Каталог…" (by="button"); the filter field then
        has the focus."""
        if by == "F4":
            self.driver.switch_to.active_element.send_keys(Keys.F4)
        else:
            self.click("OpenList")
        WebDriverWait(self.driver, 5).until(lambda d: self.list_open())
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "ListFilter")

    def list_rows(self):
        """The rows the list shows, in its order: [slot, [cell texts]], the
        first cell with the mark of a stored slot."""
        return self.driver.execute_script("""
            return [...document.getElementById('ListRows').rows].map((tr) =>
              [Number(tr.dataset.slot), [...tr.cells].map((td) => td.textContent)]);""")

    def list_row(self, slot):
        return self.driver.find_element(By.CSS_SELECTOR, '#ListRows tr[data-slot="%d"]' % slot)

    def list_header(self, text):
        """The sorting button of the list's column header of that text."""
        found = [b for b in self.driver.find_elements(By.CSS_SELECTOR, "#ListTable th button")
                 if b.get_attribute("textContent") == text]
        self.assertEqual(len(found), 1, "no header %r" % text)
        return found[0]

    def selected_row(self):
        """The slot of the list's selected row (aria-selected), or None."""
        return self.driver.execute_script("""
            const row = document.querySelector('#ListRows tr[aria-selected="true"]');
            return row ? Number(row.dataset.slot) : null;""")

    def list_actions(self):
        """The list dialog's action buttons: [text, enabled]."""
        return self.driver.execute_script("""
            return [...document.querySelectorAll('#List [data-action]')].map((b) =>
              [b.textContent, !b.disabled]);""")

    def focused_row(self):
        """The slot of the list's row that has the focus, or None."""
        return self.driver.execute_script("""
            const row = document.activeElement.closest('#ListRows tr');
            return row ? Number(row.dataset.slot) : null;""")

    def list_sort(self):
        """The headers' aria-sort, None where a header has none."""
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#ListTable thead th')]"
            ".map((th) => th.getAttribute('aria-sort'))")

    def in_another_tab(self, work):
        """work() done in another tab of the page (opened now on the storage
        this one has), which is closed once its saves are done; the driver
        is back on this tab after."""
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        self.open_page(keep_storage=True)
        work()
        self.saved()
        self.driver.close()
        self.driver.switch_to.window(first)

    def downloaded(self, name, start):
        """The bytes of the file of that name that start() makes the browser
        download."""
        path = os.path.join(self.downloads, name)
        if os.path.exists(path):
            os.remove(path)
        start()
        WebDriverWait(self.driver, 10).until(
            lambda d: os.path.exists(path) and not os.path.exists(path + ".crdownload"))
        time.sleep(0.1)
        return read(path)

    def saved(self):
        self.driver.execute_async_script(
            "const done = arguments[0]; window.dizPage.saves.then(() => done());")

    def download(self, button, name):
        return self.downloaded(name, lambda: self.click(button))


class PageDriver(DrivingPage, unittest.TestCase):
    """Drives the served page in one browser for a test class (no tests of its own)."""

    @classmethod
    def setUpClass(cls):
        cls.server = start_server(ARGS.page)
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_port
        cls.downloads = tempfile.mkdtemp(prefix="diz-downloads-")
        cls.driver = start_browser("en-US", cls.downloads)
        cls.grant_clipboard(cls.driver)

    @classmethod
    def grant_clipboard(cls, driver):
        """The page may read and write the clipboard without asking."""
        driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": cls.url.rstrip("/"),
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()



class SingleFileDriver(DrivingPage, unittest.TestCase):
    """Drives a copy of the single file (ARGS.single), opened by file:// from a
    folder of its own, in one browser for a test class (no tests of its own)."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="diz-single-")
        cls.path = os.path.join(cls.folder, "diz.html")
        shutil.copy(ARGS.single, cls.path)
        cls.url = "file://" + cls.path
        cls.downloads = tempfile.mkdtemp(prefix="diz-downloads-")
        cls.driver = start_browser("en-US", cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def open_file(self, keep_storage=False):
        """Opens the file, its storage emptied first (the built-in catalogue)
        unless keep_storage; returns the first report as wait_ready does."""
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


def main(more_paths=(), more_options=None):
    """Runs the tests of the script started: --page, --desktop and the
    more_paths read into ARGS, made absolute, more_options (a name and its
    default each) as they are given; the other arguments go to unittest."""
    global ARGS
    script = sys.modules["__main__"]
    parser = argparse.ArgumentParser(description=script.__doc__.splitlines()[0])
    names = ["page", "desktop", *more_paths]
    for name in names:
        parser.add_argument("--" + name, required=True)
    for name, default in (more_options or {}).items():
        parser.add_argument("--" + name, default=default)
    ARGS, rest = parser.parse_known_args()
    for name in names:
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    unittest.main(module=script, argv=[sys.argv[0]] + rest, verbosity=2)
