#!/usr/bin/python3
"""The page for users of screen readers and of the keyboard alone, in
headless Chromium.

    a11y_test.py --page BUILD-WEB/web --desktop BUILD [unittest options]

axe-core (tests/web/node_modules, installed from package-lock.json by npm ci
when missing), injected into the served page, audits it on the first page,
with the error box open, after a catalogue is opened and with the page's
undo enabled; its violations are printed and none may be of impact "serious"
or "critical"; so too with the catalogue list open, its action buttons
among them, before and after an undo taken from it, and with the
explanation's window open. The list's dialog, filter field and table named by the
core's texts, its headers' sort said. A keyboard-only
walk takes the operator's usual road: choose a slot with the arrow keys,
type a stroke, store it with "Изменения", change the group, and the error box
closed by Enter and by Escape with the focus given back. The catalogue
list's dialog with its actions, their groups named by the list window's
menus and their keys said.
"""

import os
import subprocess
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.dont_write_bytecode = True  # the helpers are imported from the source tree; it stays clean
import driving_page  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

AXE = os.path.join(HERE, "node_modules", "axe-core", "axe.min.js")


def axe_source():
    if not os.path.exists(AXE):
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=HERE, check=True)
    return driving_page.read(AXE).decode("utf-8")


class Accessible(driving_page.PageDriver):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.axe = axe_source()

    def audit(self, where):
        """axe-core's violations on the page as it is now, printed; gives
        those of impact serious or critical."""
        self.driver.execute_script(self.axe)
        self.driver.set_script_timeout(30)
        violations = self.driver.execute_async_script("""
            const done = arguments[0];
            axe.run(document, {resultTypes: ['violations']}).then(
              (r) => done(r.violations.map((v) => ({id: v.id, impact: v.impact,
                targets: v.nodes.map((n) => n.target.join(' '))}))),
              (e) => done([{id: 'axe failed: ' + e, impact: 'critical', targets: []}]));""")
        print("\n  axe-core, %s: %d violation(s)%s" % (
            where, len(violations), "".join("\n    %s (%s): %s" % (
                v["id"], v["impact"], ", ".join(v["targets"])) for v in violations)))
        return [v for v in violations if v["impact"] in ("serious", "critical")]

    def focused(self):
        return self.driver.switch_to.active_element.get_attribute("id")

    def press(self, *keys, times=1):
        """Sends the keys (pressed together) times over to whatever has the focus."""
        for _ in range(times):
            self.driver.switch_to.active_element.send_keys(*keys)

    def test_axe_finds_nothing_serious(self):
        self.open_page()
        self.assertEqual(self.audit("first page"), [])
        self.type("mat_LabeledEdit", "abc")
        self.click("Button2")
        self.assertIsNotNone(self.box())
        self.assertEqual(self.audit("error box open"), [])
        self.close_box()
        work = driving_page.replay_case_on_desktop(["type ss_LabeledEdit 171", "click Button2"])
        self.el("OpenFile").send_keys(os.path.join(work, "DVI.Tex"))
        WebDriverWait(self.driver, 5).until(lambda d: self.line(7) == "Ход поршня(см) 171")
        self.assertEqual(self.audit("catalogue opened"), [])
        # A store, so that the page's and the dialog's undo are enabled; the
        # catalogue list open, filtered, sorted the other way, a row focused.
        self.take([("type", "ss_LabeledEdit", "172"), ("click", "Button2")])
        self.assertTrue(self.el("Undo").is_enabled())
        self.assertEqual(self.audit("undo enabled"), [])
        self.open_list()
        self.type("ListFilter", "k")
        for _ in range(2):
            self.list_header("Обороты в мин").click()
        self.focus("ListFilter")
        self.press(Keys.ARROW_DOWN, times=2)
        self.assertIsNotNone(self.focused_row())
        self.assertEqual(self.audit("catalogue list open"), [])
        # An undo from the dialog: its redo enabled, its undo disabled.
        self.menu("List", "Отменить запись в слот 1")
        self.assertIn(["Вернуть запись в слот 1", True], self.list_actions())
        self.assertEqual(self.audit("catalogue list after an undo"), [])
        self.press(Keys.ESCAPE)
        self.assertFalse(self.list_open())
        # The explanation's window, named by its title, its text focused.
        self.press(Keys.F1)
        named = self.driver.execute_script("""
            const d = document.getElementById('Explanation');
            const title = document.getElementById(d.getAttribute('aria-labelledby'));
            return [d.open, title.textContent, document.activeElement.id,
                    document.activeElement.getAttribute('aria-labelledby')];""")
        self.assertEqual(named, [True, "Как рассчитано: двигатель № 1 в каталоге, "
                                       "группа нагрузки 1", "ExplanationText", "ExplanationTitle"])
        self.assertEqual(self.audit("explanation open"), [])
        self.press(Keys.ESCAPE)

    def test_controls_have_names_and_roles(self):
        self.open_page()
        described = self.driver.execute_script("""
            return ['SpinEdit1', 'grup_SE'].map((id) => {
              const e = document.getElementById(id);
              return [e.getAttribute('role'), e.getAttribute('aria-label'),
                      e.getAttribute('aria-valuenow'), e.getAttribute('aria-valuemin'),
                      e.getAttribute('aria-valuemax')];
            }).concat([[document.getElementById('Memo1').getAttribute('aria-label')],
                       [document.getElementById('Box').getAttribute('role')],
                       [document.querySelectorAll(
                         '[tabindex]:not([tabindex^="-"]):not([tabindex="0"])').length]]);""")
        self.assertEqual(described, [
            ["spinbutton", "Номер двигателя в каталоге", "1", "1", "90"],
            ["spinbutton", "Группа нагрузки", "1", "1", "6"],
            ["Отчет"], ["alertdialog"], [0]])

    def test_the_catalogue_list_is_named_and_says_its_sort(self):
        """The dialog and its table named by the list's title, the filter
        field by its label, each column header a button inside a column
        header cell; the sorted one's aria-sort, descending after a second
        click; the selected row's aria-selected; the opening button's key."""
        self.open_page()
        self.open_list()
        named = self.driver.execute_script("""
            const title = document.getElementById('ListTitle').textContent;
            const name = (id) => document.getElementById(
              document.getElementById(id).getAttribute('aria-labelledby')).textContent;
            const filter = document.getElementById('ListFilter');
            return [name('List'), name('ListTable'), title, filter.type,
                    filter.labels[0].textContent,
                    [...document.querySelectorAll('#ListTable thead th')].map((th) =>
                      [th.getAttribute('scope'), th.firstElementChild.tagName,
                       th.textContent, th.getAttribute('aria-sort')]),
                    document.getElementById('OpenList').getAttribute('aria-keyshortcuts'),
                    document.getElementById('OpenList').textContent];""")
        headers = ["№", "Название", "Обороты в мин", "КВТ на цилиндр", "Диаметр (см)",
                   "Ход поршня (см)", "Материал", "Полости"]
        self.assertEqual(named, [
            "Каталог двигателей", "Каталог двигателей", "Каталог двигателей", "search",
            "Найти по названию или номеру",
            [["col", "BUTTON", h, "ascending" if i == 0 else None] for i, h in enumerate(headers)],
            "F4", "Каталог…"])
        for _ in range(2):
            self.list_header("Диаметр (см)").click()
        self.assertEqual(self.list_sort(), [None] * 4 + ["descending"] + [None] * 3)
        self.press(Keys.ARROW_DOWN)
        self.assertEqual(self.driver.execute_script("""
            return [...document.querySelectorAll('#ListRows tr')].map((tr) =>
              tr.getAttribute('aria-selected')).filter((s) => s === 'true').length"""), 1)
        self.assertEqual(self.driver.execute_script(
            "return document.activeElement.getAttribute('aria-selected')"), "true")

    def test_the_catalogue_actions_are_named_with_their_keys(self):
        """The dialog's two groups of actions named by the list window's menus'
        titles, each button's keys said; the page's undo and redo beside its
        own buttons with the same keys, disabled while there is nothing to
        take back; the report's buttons with theirs."""
        self.open_page()
        self.open_list()
        groups = self.driver.execute_script("""
            return [...document.querySelectorAll('#List [role=group]')].map((g) =>
              [document.getElementById(g.getAttribute('aria-labelledby')).textContent,
               [...g.querySelectorAll('button')].map((b) =>
                 [b.textContent, b.getAttribute('aria-keyshortcuts'), b.disabled])]);""")
        self.assertEqual(groups, [
            ["Правка", [["Отменить запись", "Control+Z", True],
                        ["Вернуть запись", "Control+Y Control+Shift+Z", True],
                        ["Исходные данные слота 1", None, False]]],
            ["Файл", [["Импорт CSV…", None, False], ["Экспорт CSV…", None, False]]]])
        self.press(Keys.ESCAPE)
        buttons = self.driver.execute_script("""
            return ['Undo', 'Redo', 'CopyReport', 'SaveReport', 'PrintButton'].map((id) => {
              const b = document.getElementById(id);
              return [b.textContent, b.getAttribute('aria-keyshortcuts'), b.disabled];
            });""")
        self.assertEqual(buttons, [
            ["Отменить запись", "Control+Z", True],
            ["Вернуть запись", "Control+Y Control+Shift+Z", True],
            ["Копировать отчет", None, False], ["Сохранить отчет…", "Control+S", False],
            ["Печать…", "Control+P", False]])

    def test_keyboard_only_walk(self):
        self.open_page()
        self.assertEqual(self.focused(), "Memo1")
        # Tab from the report to the slot chooser, Up five times: slot 6.
        self.press(Keys.TAB, times=9)
        self.assertEqual(self.focused(), "SpinEdit1")
        self.press(Keys.ARROW_UP, times=5)
        self.assertEqual(self.el("SpinEdit1").get_attribute("aria-valuenow"), "6")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ RND90")
        # Back to the stroke, a new one typed, "Изменения" pressed by Enter.
        self.press(Keys.SHIFT, Keys.TAB, times=4)
        self.assertEqual(self.focused(), "ss_LabeledEdit")
        self.press(Keys.CONTROL, "a")
        self.press("190")
        self.press(Keys.TAB, times=3)
        self.assertEqual(self.focused(), "Button2")
        self.press(Keys.ENTER)
        self.assertEqual(self.line(7), "Ход поршня(см) 190")
        # On to the group chooser: Up gives group 2 at 80 %.
        self.press(Keys.TAB, times=3)
        self.assertEqual(self.focused(), "grup_SE")
        self.press(Keys.ARROW_UP)
        self.assertEqual(self.line(1), "80 % Группа № 2")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ RND90")
        self.assertEqual(self.line(7), "Ход поршня(см) 190")
        # The error box takes the focus; Escape, then Enter, close it and the
        # focus goes back to the button.
        for key in [Keys.ESCAPE, Keys.ENTER]:
            with self.subTest(key=repr(key)):
                self.type("mat_LabeledEdit", "abc")
                self.driver.execute_script("document.getElementById('Button2').focus()")
                self.press(Keys.ENTER)
                self.assertIsNotNone(self.box())
                self.assertEqual(self.focused(), "BoxOk")
                self.press(key)
                WebDriverWait(self.driver, 5).until(lambda d: self.box() is None)
                self.assertEqual(self.focused(), "Button2")
        # The report read from its own field: Shift+Tab back from "Изменения"
        # through the edits and Close to the report, the window's first stop.
        self.press(Keys.SHIFT, Keys.TAB, times=8)
        self.assertEqual(self.focused(), "Memo1")
        report = self.driver.switch_to.active_element.get_property("value").split("\n")
        self.assertEqual(report[:2], ["80 % Группа № 2", "НАЗВАНИЕ ДВИГАТЕЛЯ RND90"])


if __name__ == "__main__":
    driving_page.main()
