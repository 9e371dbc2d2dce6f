#!/usr/bin/python3
"""The browser edition's page in headless Chromium, driven by Selenium: what
it has of its own beside the window's handlers (which replay_test.py replays
from the table of operator's cases).

    page_test.py --page BUILD-WEB/web --desktop BUILD [unittest options]

The page built from the window's design table (places, captions, names for
screen readers, limits, tab order) as the desktop build prints that table;
the spin edits' mouse buttons, beep and the value a screen reader hears; the
catalogue kept in the browser, across tabs and when the storage fails; an
opened catalogue whose reports equal the desktop's diztable; Ctrl+Z in a
text field its own, elsewhere the catalogue's; the close button. Every test starts from an empty browser storage.
"""

import os
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.dont_write_bytecode = True  # the helpers are imported from the source tree; it stays clean
import driving_page  # noqa: E402
from driving_page import FIRST_REPORT, RECORD, desktop, form_design, read  # noqa: E402


class Page(driving_page.PageDriver):
    def test_design_places_captions_names_and_tab_order(self):
        """The page against the window's design table, as the desktop build
        prints it (handlers/form_design.h): every control at its place with its
        texts, its name for a screen reader and its limits, each label above
        its edit by the design's rule, the tab order, the report focused first."""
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
        # the gap between, the left edges aligned, one line high, or wrapped
        # within the room from the edit's left edge to the client area's right.
        captions = self.driver.execute_script("""
            const client = document.getElementById('client').getBoundingClientRect();
            return [...document.querySelectorAll('.edit-label')].map((l) => {
              const edit = document.getElementById(l.htmlFor).getBoundingClientRect();
              const r = l.getBoundingClientRect();
              return [l.htmlFor, l.textContent, edit.top - r.bottom, r.left - edit.left,
                      r.height % arguments[0] === 0 && r.height > 0, r.right <= client.right];
            });""", design["label_height"])
        self.assertEqual(captions, [[c["name"], c["text"], design["label_gap"], 0, True, True]
                                    for c in controls if c["kind"] == "labeled_edit"])
        for control in controls:
            with self.subTest(control=control["name"]):
                element = self.el(control["name"])
                named = self.driver.execute_script("""
                    const e = arguments[0];
                    return e.getAttribute('aria-label') ||
                           (e.labels && e.labels.length ? e.labels[0].textContent : e.textContent);
                    """, element)
                if control["kind"] != "static_text":
                    self.assertEqual(named, control["accessible_name"])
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
                    self.assertEqual(element.get_attribute("aria-valuemin"),
                                     str(control["minimum"]))
                    self.assertEqual(element.get_attribute("aria-valuemax"),
                                     str(control["maximum_after_activation"]))
        # Tab order from the first tab stop through every other by its number.
        order = [c["name"] for c in sorted(controls, key=lambda c: c["tab_order"])
                 if c["tab_order"] >= 0]
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), order[0])
        for expected in order[1:]:
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
            self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), expected)

    def test_spin_edit_buttons_beep_and_the_value_heard(self):
        self.open_page()
        beeps = self.driver.execute_script("return window.dizPage.beeps")
        self.type("SpinEdit1", "12")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ GMTA900")
        self.el("SpinEdit1").send_keys("a")  # refused with a beep
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "12")
        self.assertEqual(self.driver.execute_script("return window.dizPage.beeps"), beeps + 1)
        # The arrows beside the field step it with the mouse, the focus where it is.
        self.click("SpinEdit1_up")
        self.click("SpinEdit1_up")
        self.click("SpinEdit1_down")
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "13")
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "SpinEdit1")
        self.assertEqual(self.el("SpinEdit1").get_attribute("aria-valuenow"), "13")
        # A pasted text is taken whole, and the value a screen reader hears is
        # the one the core computes with: "$14" is slot 20, "" slot 1.
        for pasted, value, name in [("$14", "20", "НАЗВАНИЕ ДВИГАТЕЛЯ 65/65"),
                                    ("", "1", "НАЗВАНИЕ ДВИГАТЕЛЯ K84EF")]:
            with self.subTest(pasted=pasted):
                self.paste("SpinEdit1", pasted) if pasted else self.type("SpinEdit1", "")
                self.assertEqual(self.el("SpinEdit1").get_property("value"), pasted)
                self.assertEqual(self.el("SpinEdit1").get_attribute("aria-valuenow"), value)
                self.assertEqual(self.line(2), name)

    def test_stores_persist_and_tabs_keep_each_others_slots(self):
        self.open_page()
        # The other tab opened before either stores.
        self.in_another_tab(lambda: self.take([("type", "SpinEdit1", "5"),
                                               ("type", "ss_LabeledEdit", "190"),
                                               ("click", "Button2", "")]))
        self.take([("type", "SpinEdit1", "3"), ("type", "ss_LabeledEdit", "170"),
                   ("click", "Button2", "")])
        self.saved()
        self.open_page(keep_storage=True)
        for slot, stroke in [("3", "170"), ("5", "190")]:
            self.type("SpinEdit1", slot)
            self.assertEqual(self.line(7), "Ход поршня(см) " + stroke)

    def test_an_undo_is_saved_as_a_store_is(self):
        """An undo after the store was saved sets the slot back in the
        browser's storage too, over what another tab saved meanwhile in
        other slots; a redo stores it again."""
        self.open_page()
        self.take([("type", "ss_LabeledEdit", "170"), ("click", "Button2")])
        self.saved()
        self.in_another_tab(lambda: self.take([("type", "SpinEdit1", "5"),
                                               ("type", "ss_LabeledEdit", "190"),
                                               ("click", "Button2")]))

        def stored_strokes(stroke):
            # What the storage holds, as a page opened now reads it.
            self.assertEqual(self.line(7), "Ход поршня(см) " + stroke)
            self.type("SpinEdit1", "5")
            self.assertEqual(self.line(7), "Ход поршня(см) 190")

        for key, stroke in [("Ctrl+Z", "180"), ("Ctrl+Y", "170")]:
            with self.subTest(key=key):
                self.focus("Memo1")
                self.press(key)
                self.assertEqual(self.line(7), "Ход поршня(см) " + stroke)
                self.saved()
                self.in_another_tab(lambda: stored_strokes(stroke))

    def test_decimal_mark_kept_by_language_and_asked_again(self):
        key = "dizel.decimalMark.en-US"
        kept = lambda: self.driver.execute_script("return localStorage.getItem(arguments[0])", key)
        # The first opening asks Intl at once (nothing kept, no later asking
        # that could overwrite the mark set below).
        self.open_page()
        self.assertEqual(kept(), ".")
        # A mark kept from an earlier opening is the one the page opens with;
        # Intl's, asked again once the page is idle, is kept for the next.
        self.driver.execute_script("localStorage.setItem(arguments[0], ',')", key)
        self.open_page(keep_storage=True)
        self.assertEqual(self.line(14), "коэффициент материала 140,4")
        WebDriverWait(self.driver, 10).until(lambda d: kept() == ".")
        self.open_page(keep_storage=True)
        self.assertEqual(self.lines(), FIRST_REPORT)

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
                                            ("click", "Button2", ""), ("type", "SpinEdit1", "2"),
                                            ("type", "SpinEdit1", "1")]), [])
                self.saved()
                self.assertEqual(self.line(7), "Ход поршня(см) 170")

    def test_opened_catalogue_reports_as_diztable(self):
        work = tempfile.mkdtemp(prefix="diz-open-")
        builtin = driving_page.replay_case_on_desktop([])  # the built-in table as written
        records = [list(RECORD.unpack_from(read(os.path.join(builtin, "DVI.Tex")), 56 * i))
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
                         read(os.path.join(builtin, "DVI.Tex")))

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

    def test_ctrl_z_in_a_text_field_is_its_own_undo(self):
        """Ctrl+Z in each edit of the design and in the list's search field
        undoes that field's typing, the browser's own undo, and leaves the
        catalogue's store; on the report and on a button Ctrl+Z and Ctrl+Y
        are the catalogue's undo and redo, the page's buttons saying so."""
        self.open_page()
        self.take([("type", "ss_LabeledEdit", "170"), ("click", "Button2")])
        self.assertEqual(self.el("Undo").text, "Отменить запись в слот 1")
        for edit in driving_page.edits():
            with self.subTest(edit=edit):
                before = self.el(edit).get_property("value")
                self.focus(edit)
                self.el(edit).send_keys(Keys.END, "9")
                self.assertEqual(self.el(edit).get_property("value"), before + "9")
                self.press("Ctrl+Z")
                self.assertEqual(self.el(edit).get_property("value"), before)
                self.assertEqual(self.el("Undo").text, "Отменить запись в слот 1")
        self.open_list()
        self.driver.switch_to.active_element.send_keys("k")
        self.assertLess(len(self.list_rows()), 90)
        self.press("Ctrl+Z")
        self.assertEqual(self.el("ListFilter").get_property("value"), "")
        self.assertEqual(len(self.list_rows()), 90)
        self.assertIn(["Отменить запись в слот 1", True], self.list_actions())
        self.press("Escape")
        self.assertEqual(self.line(7), "Ход поршня(см) 170")
        self.focus("Memo1")
        self.press("Ctrl+Z")
        self.assertEqual(self.line(7), "Ход поршня(см) 180")
        self.assertFalse(self.el("Undo").is_enabled())
        self.assertEqual(self.el("Redo").text, "Вернуть запись в слот 1")
        self.focus("Button1")
        self.press("Ctrl+Y")
        self.assertEqual(self.line(7), "Ход поршня(см) 170")
        self.assertFalse(self.el("Redo").is_enabled())

    def test_close_ends_the_window(self):
        self.open_page()
        self.click("BitBtn1")
        self.assertFalse(self.el("form").is_displayed())
        self.assertTrue(self.el("Closed").is_displayed())


if __name__ == "__main__":
    driving_page.main()
