#!/usr/bin/python3
"""The page's report and catalogue leaving the browser and coming in.

    report_io_test.py --page BUILD-WEB/web --desktop BUILD [unittest options]

The same arguments and helpers as page_test.py: the printed report (DevTools'
Page.printToPDF read back by pdftotext: the core's heading, the lines, its
footer) and the text download against the memo, also after an error box and
with a chooser not yet corrected; the copy without HTML where the browser
allows only text; the explanation's window against diztable --explain,
following a handler, its download and copy; the CSV download against the native diztable
--catalogue-csv; an opened CSV against diztable --import-csv, its stores and
its error messages; a failing write of the browser's storage.
"""

import base64
import csv
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.dont_write_bytecode = True  # the helpers are imported from the source tree; it stays clean
import driving_page  # noqa: E402
from driving_page import RECORD, desktop, read  # noqa: E402

COLUMNS = ["slot", "nazv", "obor0", "moch0", "DD", "SS", "mat", "bb"]


def words(text):
    """A text with its runs of white space made one space, as pdftotext may set them."""
    return " ".join(text.split())


def diztable(args, cwd=None, check=True):
    return subprocess.run([desktop("diztable")] + args, cwd=cwd, capture_output=True,
                          timeout=60, check=check)


class ReportIo(driving_page.PageDriver):
    # ---- helpers

    def printed(self):
        """The page as the browser prints it, as pdftotext gives its text."""
        pdf = self.driver.execute_cdp_cmd("Page.printToPDF", {"printBackground": False})
        folder = tempfile.mkdtemp(prefix="diz-print-")
        path = os.path.join(folder, "page.pdf")
        with open(path, "wb") as f:
            f.write(base64.b64decode(pdf["data"]))
        run = subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"], capture_output=True,
                             timeout=60, check=True)
        return run.stdout.decode()

    def captions(self):
        """The texts of the page's buttons and labels and of the status line."""
        return self.driver.execute_script("""
            return [...document.querySelectorAll('button, label, #Status, #Closed')]
                .map((e) => e.textContent.trim()).filter((t) => t);""")

    def assert_printed_report(self, lines, slot, group):
        text = words(self.printed())
        position = 0
        for line in ["Расчет времени судового дизеля", "Дата:", "Каталог: DVI.Tex",
                     "Двигатель № %s в каталоге, группа нагрузки %s" % (slot, group)] + lines + [
                         "Версия 1.0"]:
            if not line.strip():
                continue
            found = text.find(words(line), position)
            self.assertGreaterEqual(found, 0, "%r not printed after position %d in %r"
                                    % (line, position, text))
            position = found + len(words(line))
        shown = words(" ".join(lines))
        for caption in self.captions():
            if words(caption) not in shown:
                self.assertNotIn(words(caption), text)

    def stored_image(self):
        """The catalogue image in the browser's storage, or None."""
        image = self.driver.execute_async_script("""
            const done = arguments[0];
            const open = indexedDB.open('dizel', 1);
            open.onsuccess = () => {
              const get = open.result.transaction('files').objectStore('files').get('DVI.Tex');
              get.onsuccess = () => {
                done(get.result ? Array.from(get.result) : null);
                open.result.close();
              };
            };""")
        return None if image is None else bytes(image)

    def open_csv(self, path):
        self.el("OpenCsvFile").send_keys(path)
        self.driver.execute_async_script(
            "const done = arguments[0];"
            "const wait = () => window.dizPage.csvOpened ? "
            "  window.dizPage.csvOpened.then(() => window.dizPage.saves).then(() => done()) : "
            "  setTimeout(wait, 10);"
            "wait();")
        self.driver.execute_script("window.dizPage.csvOpened = null;")

    # ---- the report

    def test_print_and_text_download_are_the_report_on_screen(self):
        self.open_page()
        self.take([("type", "SpinEdit1", "6"), ("type", "grup_SE", "3"),
                   ("type", "nazv_LabeledEdit", "Дизель-2"), ("click", "Button2")])
        report = self.lines()
        self.assertEqual(report[1], "НАЗВАНИЕ ДВИГАТЕЛЯ Дизель-2")
        self.assert_printed_report(report, 6, 3)
        self.assertEqual(self.download("SaveReport", "Отчет.txt"),
                         "".join(line + "\r\n" for line in report).encode())

        # A handler that ends in the error box leaves the report on screen,
        # and that is the one printed and downloaded.
        for failing in [[("type", "mat_LabeledEdit", "abc"), ("click", "Button2")],
                        [("type", "pol_LabeledEdit", "7"), ("click", "Button1")]]:
            with self.subTest(failing[0][2]):
                self.assertEqual(len(self.take(failing)), 1)
                self.assertEqual(self.lines(), report)
                self.assert_printed_report(report, 6, 3)
                self.assertEqual(self.download("SaveReport", "Отчет.txt"),
                                 "".join(line + "\r\n" for line in report).encode())

    def test_the_slot_printed_is_the_slot_computed(self):
        # Typed beyond the last slot, the chooser shows 95 until it is left,
        # and computes slot 90; Ctrl+P from within it prints slot 90.
        self.open_page()
        self.driver.execute_script("window.print = () => {};")
        self.type("SpinEdit1", "95")
        self.el("SpinEdit1").send_keys(Keys.CONTROL, "p")
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "95")
        self.assertIn("Двигатель № 90 в каталоге, группа нагрузки 1",
                      self.el("PrintReport").get_attribute("textContent"))
        self.assert_printed_report(self.lines(), 90, 1)

    def test_a_browser_that_copies_only_text_gets_the_text(self):
        # A browser without ClipboardItem writes no HTML: the lines alone, as
        # the other front ends put them, each ended by CR LF.
        script = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                             {"source": "delete window.ClipboardItem;"})
        try:
            self.open_page()
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                        {"identifier": script["identifier"]})
        self.click("CopyReport")
        types, text = self.driver.execute_async_script("""
            const done = arguments[0];
            window.dizPage.copied.then(() => navigator.clipboard.read()).then(
              async (items) => done([items[0].types,
                                     await (await items[0].getType('text/plain')).text()]),
              (e) => done([[], String(e)]));""")
        self.assertEqual(types, ["text/plain"])
        self.assertEqual(text, "".join(line + "\r\n" for line in self.lines()))

    # ---- the explanation's window

    def explanation(self):
        """The explanation's window: [open, title, its text's lines]."""
        return self.driver.execute_script("""
            const d = document.getElementById('Explanation');
            return [d.open, document.getElementById('ExplanationTitle').textContent,
                    document.getElementById('ExplanationText').textContent.split('\\n')
                      .slice(0, -1)];""")

    def test_f1_opens_the_explanation_which_follows_and_goes_out(self):
        """F1 opens the explanation of the last computation beside the
        calculator, as diztable --explain gives it, the focus in its text; it
        follows a handler's run while open; its Ctrl+S downloads it and its
        menu's "Копировать все" copies it (the report's keys stay the
        report's outside it); Escape closes it and the focus goes back."""
        self.open_page()
        self.take([("type", "SpinEdit1", "6"), ("click", "Button1")])
        self.press("F1")
        explained = diztable(["--explain", "--slot", "6", "--group", "1"],
                             cwd=tempfile.mkdtemp(prefix="diz-explain-")).stdout.decode()
        explained = explained.split("\n")[:-1]
        self.assertEqual(self.explanation(), [True, explained[0], explained[1:]])
        self.assertEqual(self.driver.execute_script(
            "return document.activeElement.id"), "ExplanationText")
        # A handler's run while it is open: slot 7's explanation.
        self.type("SpinEdit1", "7")
        self.assertIn("двигатель № 7", self.explanation()[1])
        lines = self.explanation()[2]
        self.click("ExplanationText")
        self.assertEqual(self.downloaded("Как рассчитано.txt", lambda: self.press("Ctrl+S")),
                         "".join(line + "\r\n" for line in lines).encode())
        self.menu("Explanation", "Копировать все")
        copied = self.driver.execute_async_script("""
            const done = arguments[0];
            window.dizPage.copied.then(() => navigator.clipboard.readText()).then(done);""")
        self.assertEqual(copied, "".join(line + "\r\n" for line in lines))
        self.press("Escape")
        self.assertFalse(self.explanation()[0])
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"),
                         "Button1")

    # ---- the catalogue as CSV

    def test_csv_download_equals_diztables(self):
        self.open_page()
        self.take([("type", "SpinEdit1", "4"), ("type", "nazv_LabeledEdit", 'Дизель "A",1'),
                   ("type", "dd_LabeledEdit", "84.25"), ("click", "Button2")])
        self.saved()
        work = tempfile.mkdtemp(prefix="diz-csv-")
        tex = os.path.join(work, "DVI.Tex")
        with open(tex, "wb") as f:
            f.write(self.download("SaveTex", "DVI.Tex"))
        self.assertEqual(self.download("SaveCsv", "DVI.csv"),
                         diztable(["--catalogue", tex, "--catalogue-csv"]).stdout)

    def test_an_opened_csv_stores_its_rows_as_diztable_imports_them(self):
        work = tempfile.mkdtemp(prefix="diz-import-")
        shutil.copy(os.path.join(driving_page.replay_case_on_desktop([]), "DVI.Tex"),
                    work)  # the built-in table as the desktop writes it
        # Written by Python's csv module, the columns shuffled.
        rows = [{"slot": 3, "nazv": "Дизель;1", "obor0": 500, "moch0": 12.5, "DD": 30.25,
                 "SS": 40, "mat": 1, "bb": 2},
                {"slot": 40, "nazv": 'A "B"', "obor0": 1000.5, "moch0": 7, "DD": 20, "SS": 25,
                 "mat": 0, "bb": 1}]
        columns = COLUMNS[:]
        random.Random(4).shuffle(columns)
        good = os.path.join(work, "fleet.csv")
        with open(good, "w", newline="", encoding="utf-8") as f:
            writer = csv.DictWriter(f, fieldnames=columns)
            writer.writeheader()
            writer.writerows(rows)
        diztable(["--import-csv", "fleet.csv"], cwd=work)
        expected = read(os.path.join(work, "DVI.Tex"))

        self.open_page()
        self.type("SpinEdit1", "3")
        self.open_csv(good)
        self.assertIsNone(self.box())
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ Дизель;1")
        self.assertEqual(self.el("dd_LabeledEdit").get_property("value"), "30.25")
        self.assertEqual(self.download("SaveTex", "DVI.Tex"), expected)
        self.assertEqual(self.stored_image(), expected)

    def test_a_bad_or_huge_csv_lists_diztables_messages_and_changes_nothing(self):
        work = tempfile.mkdtemp(prefix="diz-bad-")
        bad = os.path.join(work, "bad.csv")
        with open(bad, "w", newline="", encoding="utf-8") as f:
            f.write("slot,nazv,obor0,moch0,DD,SS,mat,bb\r\n"
                    "91,X,1,2,3,4,0,256\r\n"
                    "5,ДлинноеИмяДвигателя,abc,2,3,4,0,1\r\n"
                    "5,Y,1,2,3,4,0,1\r\n")
        huge = os.path.join(work, "huge.csv")
        with open(huge, "wb") as f:
            f.truncate(1 << 30)  # sparse: a gigabyte the page must not read
        self.open_page()
        before = self.lines()
        for name in ["bad.csv", "huge.csv"]:
            with self.subTest(name):
                run = diztable(["--import-csv", name], cwd=work,
                               check=False)
                self.assertEqual(run.returncode, 2)
                messages = [line for line in run.stderr.decode().splitlines()
                            if not line.startswith("diztable:")]
                self.assertTrue(messages)
                self.el("OpenCsvFile").send_keys(os.path.join(work, name))
                WebDriverWait(self.driver, 10).until(lambda d: self.box() is not None)
                self.assertEqual(self.box().split("\n"), messages)
                self.close_box()
                self.saved()
                self.assertEqual(self.lines(), before)
                self.assertIsNone(self.stored_image())

    # ---- the browser's storage refusing a write

    def test_a_failing_storage_write_is_said_and_a_later_save_writes_the_stores(self):
        # The storage refuses a write the way browsers refuse one: the
        # read-write transaction refused at once (a full quota), or the put in
        # it thrown, which aborts the transaction.
        cases = [
            ("IDBDatabase", "transaction",
             "if (arguments[1] === 'readwrite' && window.dizFailWrites > 0) {"
             "  window.dizFailWrites -= 1;"
             "  throw new DOMException('No room left.', 'QuotaExceededError'); }",
             ["квота хранилища исчерпана", "QuotaExceededError: No room left"]),
            ("IDBObjectStore", "put",
             "if (window.dizFailWrites > 0) {"
             "  window.dizFailWrites -= 1;"
             "  throw new DOMException('The disk is gone.', 'UnknownError'); }",
             []),
        ]
        for interface, method, failure, reason in cases:
            with self.subTest(method):
                script = self.driver.execute_cdp_cmd(
                    "Page.addScriptToEvaluateOnNewDocument",
                    {"source": "window.dizFailWrites = 0;"
                               "const own = %s.prototype.%s;"
                               "%s.prototype.%s = function () {"
                               "  %s return own.apply(this, arguments); };"
                               % (interface, method, interface, method, failure)})
                try:
                    self.open_page()
                finally:
                    self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                                {"identifier": script["identifier"]})
                self.driver.execute_script("window.dizFailWrites = 1;")
                self.type("ss_LabeledEdit", "170")
                self.click("Button2")
                WebDriverWait(self.driver, 5).until(lambda d: self.box() is not None)
                text = self.box()
                for part in ["Каталог не удалось сохранить в браузере: ",
                             "Записи в слоты остаются в памяти страницы"] + reason:
                    self.assertIn(part, text)
                self.assertEqual(self.el("Status").text, text)
                self.close_box()
                self.saved()
                self.assertIsNone(self.stored_image())

                # The next store's save writes both stores.
                self.assertEqual(self.take([("type", "SpinEdit1", "2"),
                                            ("type", "dd_LabeledEdit", "50"),
                                            ("click", "Button2")]), [])
                self.saved()
                image = self.stored_image()
                self.assertIsNotNone(image)
                self.assertEqual(RECORD.unpack_from(image, 0)[5], 170.0)
                self.assertEqual(RECORD.unpack_from(image, 56)[4], 50.0)
                self.assertTrue(self.el("Status").text.startswith("Каталог сохранен в этом браузере"))


class CommaCsv(unittest.TestCase):
    """At the decimal comma the CSV download is diztable's --decimal-comma form."""

    def test_a_comma_language_downloads_the_semicolon_csv(self):
        server = driving_page.start_server(driving_page.ARGS.page)
        downloads = tempfile.mkdtemp(prefix="diz-downloads-")
        driver = driving_page.start_browser("ru-RU", downloads)
        try:
            driver.get("http://127.0.0.1:%d/index.html" % server.server_port)
            driver.execute_async_script(
                "const done = arguments[0]; window.dizPage.ready.then(() => done());")
            driver.find_element(By.ID, "SaveCsv").click()
            path = os.path.join(downloads, "DVI.csv")
            WebDriverWait(driver, 10).until(
                lambda d: os.path.exists(path) and not os.path.exists(path + ".crdownload"))
            work = tempfile.mkdtemp(prefix="diz-comma-")
            expected = diztable(["--catalogue-csv", "--decimal-comma"], cwd=work).stdout
            self.assertEqual(read(path), expected)
        finally:
            driver.quit()
            server.shutdown()
            server.server_close()


if __name__ == "__main__":
    driving_page.main()
