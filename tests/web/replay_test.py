#!/usr/bin/python3
"""The operator's cases (tests/replay/cases.txt) replayed in the page, in
headless Chromium, against the desktop program's replay of the same table.

    replay_test.py --page BUILD-WEB/web --desktop BUILD --out FOLDER [--part K/N]
                   [unittest options]

--part K/N replays the table's K-th, (K+N)-th, ... cases only (written to
FOLDER/cases.txt, and replayed so on the desktop too), so that N runs side by
side, each in a browser of its own, replay the whole table.

Each case runs in a fresh page (an empty storage: the built-in catalogue),
its separator the decimal mark of the browser's language (a browser started
in a language of that mark, --lang): its steps taken as an operator takes
them, with the keyboard, the clipboard and the mouse (keys sent to the
element that has the focus, clicks on the list's headers and rows, the
report's menu and the list dialog's actions as their buttons of that text),
its expectations checked. Then the focus leaves the control that had it, the
list dialog is closed if open, and the page gives its results, each through
the way a user takes it: report.txt from "Сохранить отчет…", clipboard.txt
and clipboard.html read back from the browser's clipboard after "Копировать
отчет", heading.txt the heading of the printed page (Chromium's PDF of it,
read by pdftotext), boxes.txt the error boxes' texts, DVI.Tex and diz0.PAS
the downloads; the window is closed last. FOLDER/page holds them per case,
FOLDER/desktop the desktop's (tests/qt/window_replay, or the handlers' own
replay_reference where the window's replay takes no table); cases.py compare
finds them the same, dates included. A step that copies (the report's
"Копировать отчет") leaves the clipboard read back in copied.txt and
copied.html, as the desktop's replay does.

A case's answers stand in for its dialogs. The page opens three: the
browser's print dialog (window.print(), which the driver replaces by a stand-
in that counts the calls), the file input's file dialog (its click, likewise
counted), and a download, which the browser saves without asking. The step
after an answer must open one of them: "print" is answered by Chromium's PDF
of the print media, read back by pdftotext into printed.txt (its words in
order, one a line); a file name for the file input by that file of the
case's folder given to it; a file name for a download by the downloaded file
moved into the case's folder under that name. "cancel" closes the print
dialog with nothing printed and gives the file input nothing; a page cannot
take back a download it started (the browser's own download dialog is where
a user cancels one), so the driver discards the downloaded file, and the
case's folder holds none, as the desktop's does after a cancelled dialog.
"""

import base64
import os
import shutil
import subprocess
import sys
import time

from selenium.webdriver.support.ui import WebDriverWait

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


def write_part(table, part, parts, path):
    """Writes to path the table with its part-th, (part+parts)-th, ... cases
    only (the lines before its first case kept); gives path."""
    with open(table, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    blocks = [[]]
    for line in lines:
        if line.startswith("case "):
            blocks.append([])
        blocks[-1].append(line)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(sum([blocks[0]] + blocks[1:][part - 1::parts], [])))
    return path


class PageReplay(driving_page.PageDriver):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.browsers = {".": cls.driver}
        cls.out = driving_page.ARGS.out
        shutil.rmtree(cls.out, ignore_errors=True)
        os.makedirs(cls.out)
        # This run's cases, replayed on the desktop too.
        part, parts = (int(n) for n in driving_page.ARGS.part.split("/"))
        cls.table = write_part(driving_page.CASES, part, parts,
                               os.path.join(cls.out, "cases.txt"))
        cls.reference = driving_page.replay_on_desktop(cls.table,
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

    # ---- the dialogs a case answers

    def stand_in_for_dialogs(self):
        """The print dialog and the CSV file input's file dialog replaced by
        stand-ins that count how often the page opens them."""
        self.driver.execute_script("""
            window.dizDialogs = {print: 0, file: 0};
            window.print = () => { window.dizDialogs.print += 1; };
            document.getElementById('OpenCsvFile').click = () => { window.dizDialogs.file += 1; };""")

    def finished_downloads(self):
        """The downloads the browser has finished, by path."""
        names = os.listdir(self.downloads)
        if any(n.endswith(".crdownload") for n in names):
            return []
        return [os.path.join(self.downloads, n) for n in names]

    def dialog_opened(self, before):
        """Which dialog the last step opened: "print", "file", or the path
        of the file it downloaded; None when none came within 10 s."""
        found = []

        def opened(driver):
            now = driver.execute_script("return window.dizDialogs")
            found[:] = [kind for kind in ("print", "file") if now[kind] != before[kind]]
            found.extend(self.finished_downloads())
            return found

        try:
            WebDriverWait(self.driver, 10).until(opened)
        except Exception:  # noqa: BLE001  (no dialog came: said by the caller)
            return None
        time.sleep(0.1)  # a download written whole
        return found[0]

    def answer(self, dialog, answer):
        """Answers the dialog the last step opened."""
        if dialog == "print":
            if answer == "cancel":
                self.driver.execute_script("window.dispatchEvent(new Event('afterprint'))")
                return
            self.assertEqual(answer, "print", "a file name given to the print dialog")
            printed = pdf_text(base64.b64decode(
                self.driver.execute_cdp_cmd("Page.printToPDF", {})["data"]))
            words = " ".join(printed).split()
            self.write("printed.txt", "".join(word + "\n" for word in words).encode())
        elif dialog == "file":
            self.assertNotEqual(answer, "print", "the file dialog answered by print")
            if answer == "cancel":
                return
            self.driver.execute_script("window.dizPage.csvOpened = null")
            self.el("OpenCsvFile").send_keys(os.path.join(self.folder, answer))
            self.driver.execute_async_script("""
                const done = arguments[0];
                const wait = () => window.dizPage.csvOpened
                    ? window.dizPage.csvOpened.then(() => window.dizPage.saves).then(() => done())
                    : setTimeout(wait, 10);
                wait();""")
        else:
            self.assertNotEqual(answer, "print", "a download answered by print")
            if answer == "cancel":
                os.remove(dialog)
            else:
                shutil.move(dialog, os.path.join(self.folder, answer))

    def clipboard(self):
        """The clipboard's text and HTML once the page's last copy is done."""
        text, html = self.driver.execute_async_script("""
            const done = arguments[0];
            window.dizPage.copied
              .then(() => navigator.clipboard.read({unsanitized: ['text/html']}))
              .then(async (items) => {
                const read = async (type) => items[0].types.includes(type)
                    ? await (await items[0].getType(type)).text() : null;
                done([await read('text/plain'), await read('text/html')]);
              }, (e) => done(['clipboard: ' + e, null]));""")
        self.assertIsNotNone(html, "no HTML on the clipboard")
        return text, html

    def take_copying(self, step, answers):
        """Takes a step; one that copied leaves the clipboard in copied.txt
        and copied.html. Gives the texts of the boxes it opened."""
        if step.verb not in ("menu", "press"):
            return self.take_answered(step, answers)
        self.driver.execute_script("window.dizPage.copied = null")
        boxes = self.take_answered(step, answers)
        if self.driver.execute_script("return window.dizPage.copied !== null"):
            text, html = self.clipboard()
            self.write("copied.txt", text.encode())
            self.write("copied.html", html.encode())
        return boxes

    def take_answered(self, step, answers):
        """Takes a step; with an answer pending, the step must open a dialog,
        which the answer answers. Gives the texts of the boxes it opened."""
        if not answers or step.verb not in ("menu", "press"):
            return self.take_step(step)
        for path in self.finished_downloads():
            os.remove(path)
        before = self.driver.execute_script("return window.dizDialogs")
        boxes = self.take_step(step)
        dialog = self.dialog_opened(before)
        self.assertIsNotNone(dialog, "no dialog came for the answer %r" % answers[0])
        self.answer(dialog, answers.pop(0))
        return boxes + self.boxes_shown()

    # ---- the case

    def write(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)

    def check(self, step, boxes, checked):
        """An expectation of the case's, against the page as it is now."""
        if step.control == "line":
            n, text = cases.expected_line(step)
            self.assertEqual(self.line(n), text, "line %d" % n)
        elif step.control == "text":
            control, text = cases.expected_text(step)
            self.assertEqual(self.shown_text(control), text, control)
        elif step.control == "box":
            self.assertLess(checked, len(boxes), "no box said: " + step.text)
            self.assertEqual(boxes[checked], step.text)
        elif step.control == "window":
            window, _, _ = step.text.partition(" ")
            self.assertIn(window, ("List", "Explanation"))
            self.assertEqual(window + (" open" if self.driver.execute_script(
                "return document.getElementById(arguments[0]).open", window) else " closed"),
                step.text)
        elif step.control == "focus":
            # The list's rows, the explanation's window, else the control's name.
            self.assertEqual(self.driver.execute_script(
                "const e = document.activeElement;"
                "return e.closest('#ListRows') ? 'ListRows' :"
                "  e.closest('#Explanation') ? 'Explanation' : e.id;"), step.text)
        elif step.control == "list":
            self.assertEqual(" ".join(cells[0] for _, cells in self.list_rows()), step.text)
        elif step.control == "selected":
            self.assertEqual(self.selected_row(), int(step.text))
            # Where the focus is on the rows, it is on the selected one.
            self.assertIn(self.focused_row(), (None, int(step.text)), "the row focused")
        else:  # entry, disabled: "List TEXT", enabled or not
            _, text = cases.expected_text(step)
            self.assertIn([text, step.control == "entry"], self.list_actions())

    def results(self, boxes):
        """Leaves the page's results of the case in its folder."""
        # The focus leaves its control, as when the window closes: a chooser
        # typed out of its limits is corrected, which may show a box.
        self.driver.execute_script("document.activeElement.blur()")
        boxes += self.boxes_shown()
        if self.list_open():
            self.press("Escape")
            WebDriverWait(self.driver, 5).until(lambda d: not self.list_open())
        self.write("boxes.txt", "".join(box + "\n" for box in boxes).encode())
        report = self.download("SaveReport", "Отчет.txt")
        self.write("report.txt", report)
        self.click("CopyReport")
        text, html = self.clipboard()
        self.write("clipboard.txt", text.encode())
        self.write("clipboard.html", html.encode())
        printed = pdf_text(base64.b64decode(
            self.driver.execute_cdp_cmd("Page.printToPDF", {})["data"]))
        first_line = report.decode().split("\r\n")[0]
        self.assertIn(first_line, printed)
        heading = printed[:printed.index(first_line)]
        self.write("heading.txt", "".join(line + "\n" for line in heading).encode())
        self.saved()
        self.write("DVI.Tex", self.download("SaveTex", "DVI.Tex"))
        self.write("diz0.PAS", self.download("SavePas", "diz0.PAS"))
        self.click("BitBtn1")
        self.assertTrue(self.el("Closed").is_displayed())

    def test_cases_give_the_desktops_results(self):
        table = cases.read_cases(self.table)
        for case in table:
            with self.subTest(case=case.name):
                self.use_separator(case.separator)
                self.folder = os.path.join(self.out, "page", case.name)
                os.makedirs(self.folder)
                self.open_page()
                self.stand_in_for_dialogs()
                boxes, checked, answers = [], 0, []
                for step in case.steps:
                    if step.verb == "expect":
                        with self.subTest(step=" ".join(step)):
                            self.check(step, boxes, checked)
                        checked += step.control == "box"
                    elif step.verb == "answer":
                        answers.append(step.control)
                    elif step.verb == "write":
                        self.write(step.control, step.text.encode())
                    else:
                        boxes += self.take_copying(step, answers)
                self.assertEqual(answers, [], "answers that no dialog took")
                self.results(boxes)
        # Every box captioned after the module's file, diz.js.
        self.assertLessEqual(set(getattr(self, "box_captions", [])), {"diz"})
        self.assertEqual(cases.compare(self.reference, os.path.join(self.out, "page"),
                                       [c.name for c in table]), [])


if __name__ == "__main__":
    driving_page.main(more_paths=["out"], more_options={"part": "1/1"})
