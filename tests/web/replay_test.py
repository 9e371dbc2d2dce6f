#!/usr/bin/python3
"""The operator's cases (tests/replay/cases.txt) replayed in the page, in
headless Chromium, against the desktop program's replay of the same table.

    replay_test.py --page BUILD-WEB/web --desktop BUILD --out FOLDER [unittest options]

Each case runs in a fresh page (an empty storage: the built-in catalogue),
its separator the decimal mark of the browser's language (a browser started
in a language of that mark, --lang): its steps taken as an operator takes them, with
the keyboard, the clipboard and the mouse, its expectations checked. Then the
focus leaves the control that had it, and the page gives its results, each
through the way a user takes it: report.txt from "Скачать отчет",
clipboard.txt and clipboard.html read back from the browser's clipboard after
"Копировать отчет", heading.txt the heading of the printed page (Chromium's
PDF of it, read by pdftotext), boxes.txt the error boxes' texts, DVI.Tex and
diz0.PAS the downloads; the window is closed last. FOLDER/page holds them
per case, FOLDER/desktop the desktop's (tests/qt/window_replay, or the
handlers' own replay_reference where the window's replay takes no table);
cases.py compare finds them the same.
"""

import base64
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the helpers are imported from the source tree; it stays clean
import driving_page  # noqa: E402
from driving_page import cases  # noqa: E402

# The browser's language for each separator, whose decimal mark it is.
LOCALES = {".": "en-US", ",": "ru-RU"}


def pdf_text(pdf):
    """The text of a PDF (bytes), as pdftotext gives it, without empty lines."""
    run = subprocess.run(["pdftotext", "-enc", "UTF-8", "-", "-"], input=pdf,
                         capture_output=True, timeout=60, check=True)
    return [line for line in run.stdout.decode().split("\n") if line.strip()]


class PageReplay(driving_page.PageDriver):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.browsers = {".": cls.driver}
        cls.out = driving_page.ARGS.out
        shutil.rmtree(cls.out, ignore_errors=True)
        cls.reference = driving_page.replay_on_desktop(driving_page.CASES,
                                                       os.path.join(cls.out, "desktop"))

    @classmethod
    def tearDownClass(cls):
        for driver in cls.browsers.values():
            if driver is not cls.driver:
                driver.quit()
        super().tearDownClass()

    def use_separator(self, separator):
        """The page from here on in a browser whose language's decimal mark is separator."""
        self.assertIn(separator, LOCALES, "no browser language known for that separator")
        if separator not in self.browsers:
            self.browsers[separator] = driving_page.start_browser(LOCALES[separator],
                                                                  self.downloads)
            self.grant_clipboard(self.browsers[separator])
        self.driver = self.browsers[separator]

    def check(self, step, boxes, checked):
        """An expectation of the case's, against the page as it is now."""
        if step.control == "line":
            n, text = cases.expected_line(step)
            self.assertEqual(self.line(n), text, "line %d" % n)
        elif step.control == "text":
            control, text = cases.expected_text(step)
            self.assertEqual(self.shown_text(control), text, control)
        else:
            self.assertLess(checked, len(boxes), "no box said: " + step.text)
            self.assertEqual(boxes[checked], step.text)

    def results(self, folder, boxes):
        """Leaves the page's results of the case in folder."""
        os.makedirs(folder)

        def write(name, data):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)

        # The focus leaves its control, as when the window closes: a chooser
        # typed out of its limits is corrected, which may show a box.
        self.driver.execute_script("document.activeElement.blur()")
        boxes += self.boxes_shown()
        write("boxes.txt", "".join(box + "\n" for box in boxes).encode())
        report = self.download("SaveReport", "Отчет.txt")
        write("report.txt", report)
        self.click("CopyReport")
        clipboard = self.driver.execute_async_script("""
            const done = arguments[0];
            window.dizPage.copied
              .then(() => navigator.clipboard.read({unsanitized: ['text/html']}))
              .then(async (items) => {
                const read = async (type) => items[0].types.includes(type)
                    ? await (await items[0].getType(type)).text() : null;
                done([await read('text/plain'), await read('text/html')]);
              }, (e) => done(['clipboard: ' + e, null]));""")
        write("clipboard.txt", clipboard[0].encode())
        self.assertIsNotNone(clipboard[1], "no HTML on the clipboard")
        write("clipboard.html", clipboard[1].encode())
        printed = pdf_text(base64.b64decode(
            self.driver.execute_cdp_cmd("Page.printToPDF", {})["data"]))
        first_line = report.decode().split("\r\n")[0]
        self.assertIn(first_line, printed)
        heading = printed[:printed.index(first_line)]
        write("heading.txt", "".join(line + "\n" for line in heading).encode())
        self.saved()
        write("DVI.Tex", self.download("SaveTex", "DVI.Tex"))
        write("diz0.PAS", self.download("SavePas", "diz0.PAS"))
        self.click("BitBtn1")
        self.assertTrue(self.el("Closed").is_displayed())

    def test_cases_give_the_desktops_results(self):
        table = cases.read_cases(driving_page.CASES)
        for case in table:
            with self.subTest(case=case.name):
                self.use_separator(case.separator)
                self.open_page()
                boxes, checked = [], 0
                for step in case.steps:
                    if step.verb == "expect":
                        with self.subTest(step=" ".join(step)):
                            self.check(step, boxes, checked)
                        checked += step.control == "box"
                        continue
                    boxes += self.take_step(step)
                self.results(os.path.join(self.out, "page", case.name), boxes)
        # Every box captioned after the module's file, diz.js.
        self.assertEqual(set(self.box_captions), {"diz"})
        self.assertEqual(cases.compare(self.reference, os.path.join(self.out, "page"),
                                       [c.name for c in table]), [])


if __name__ == "__main__":
    driving_page.main(more_paths=["out"])
