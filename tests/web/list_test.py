#!/usr/bin/python3
"""The page's catalogue list in headless Chromium: the slots filtered and
sorted by the core, opened by F4 and by its button, a row picked by the
keyboard and by the mouse (a double click), Escape, the list following the catalogue.

    list_test.py --page BUILD-WEB/web --single BUILD-WEB/dist/diz.html
                 --desktop BUILD [unittest options]

What the list finds is what the desktop's diztable --find finds; a picked
row gives the report that typing its slot into the slot chooser gives. The
served page and the single file opened from disk.
"""

import os
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.dont_write_bytecode = True  # the helpers are imported from the source tree; it stays clean
import driving_page  # noqa: E402
from driving_page import desktop  # noqa: E402

# The filters, as typed, whose rows the list and diztable --find must agree
# on: letters in any case, a slot number (and names holding its digits),
# blanks around, nothing found.
FILTERS = ["rnd", "RnD1", "6", " 12 ", "/", "ksz9", "nothing"]


def found_by_diztable(text, catalogue=None):
    """The slots and names diztable --find lists, in slot order."""
    args = [desktop("diztable"), "--find", text]
    if catalogue:
        args += ["--catalogue", catalogue]
    run = subprocess.run(args, capture_output=True, timeout=60,
                         cwd=tempfile.mkdtemp(prefix="diz-find-"))
    found = [line.split(" ", 1) for line in run.stdout.decode().splitlines()]
    return [[int(slot), name] for slot, name in found]


def number(text):
    return float(text.replace(",", "."))


class ListChecks(driving_page.DrivingPage):
    """The checks of the list, on a page opened by self.start() (fresh storage)."""

    def type_filter(self, text):
        self.type("ListFilter", text)

    def report_after_typing(self, slot):
        """The report on a fresh page after typing the slot into the chooser."""
        self.start()
        self.type("SpinEdit1", str(slot))
        return self.lines()

    def check_keyboard_pick(self):
        """F4, a filter typed, Down to the rows and among them, Enter: the
        report is the one typing that row's slot into the chooser gives."""
        self.start()
        self.open_list("F4")
        self.assertEqual([slot for slot, _ in self.list_rows()], list(range(1, 91)))
        self.driver.switch_to.active_element.send_keys("rnd")
        expected = found_by_diztable("rnd")
        self.assertGreaterEqual(len(expected), 3)
        self.assertEqual([[slot, cells[1]] for slot, cells in self.list_rows()], expected)
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
        self.assertEqual(self.focused_row(), expected[0][0])
        for _ in range(3):
            self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_UP)
        slot = expected[2][0]
        self.assertEqual(self.focused_row(), slot)
        self.driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.assertFalse(self.list_open())
        self.assertEqual(self.el("SpinEdit1").get_property("value"), str(slot))
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ " + expected[2][1])
        picked = self.lines()
        self.assertEqual(picked, self.report_after_typing(slot))

    def check_mouse_pick(self):
        """The button, a filter, a click on a row takes it and the list stays;
        a double click picks: the report is the one typing its slot gives."""
        self.start()
        report = self.lines()
        self.open_list("button")
        self.type_filter("6")
        expected = found_by_diztable("6")
        self.assertEqual([[slot, cells[1]] for slot, cells in self.list_rows()], expected)
        clicked = expected[1][0]
        self.list_row(clicked).click()
        self.assertTrue(self.list_open())
        self.assertEqual(self.focused_row(), clicked)
        self.assertEqual(self.lines(), report)
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.assertFalse(self.list_open())

        self.open_list("button")
        self.assertEqual(self.el("ListFilter").get_property("value"), "6")  # kept
        picked = expected[-1][0]
        ActionChains(self.driver).double_click(self.list_row(picked)).perform()
        self.assertFalse(self.list_open())
        self.assertEqual(self.el("SpinEdit1").get_property("value"), str(picked))
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ " + expected[-1][1])
        self.assertEqual(self.lines(), self.report_after_typing(picked))


class Served(ListChecks, driving_page.PageDriver):
    def start(self):
        self.open_page()

    def test_keyboard_f4_filter_enter_picks_as_typing_the_slot(self):
        self.check_keyboard_pick()

    def test_mouse_button_and_double_click_pick_as_typing_the_slot(self):
        self.check_mouse_pick()

    def test_filters_find_what_diztable_finds(self):
        self.start()
        self.open_list()
        for text in FILTERS:
            with self.subTest(filter=text):
                self.type_filter(text)
                self.assertEqual([[slot, cells[1]] for slot, cells in self.list_rows()],
                                 found_by_diztable(text))

    def test_header_click_sorts_by_its_column_and_sets_aria_sort(self):
        self.start()
        self.open_list()
        self.assertEqual(self.list_sort(), ["ascending"] + [None] * 7)
        self.type_filter("m")  # a part of the slots, the sort kept on it
        found = sorted(slot for slot, _ in found_by_diztable("m"))
        # Speed, power per cylinder, bore, stroke, the slot itself.
        for column in [2, 3, 4, 5, 0]:
            for ascending in [True, False]:
                with self.subTest(column=column, ascending=ascending):
                    self.driver.find_element(
                        "css selector", '#ListTable th button[data-column="%d"]' % column).click()
                    sort = [None] * 8
                    sort[column] = "ascending" if ascending else "descending"
                    self.assertEqual(self.list_sort(), sort)
                    rows = self.list_rows()
                    self.assertEqual(sorted(slot for slot, _ in rows), found)
                    # By the column's value, the other way when descending;
                    # equal values by slot, ascending both ways.
                    keys = [(number(cells[column]) * (1 if ascending else -1), slot)
                            for slot, cells in rows]
                    self.assertEqual(keys, sorted(keys))
                    self.assertGreater(len(set(k for k, _ in keys)), 1)
        # The name column: its order reversed when descending, but for ties.
        names = {}
        for ascending in [True, False]:
            self.driver.find_element("css selector",
                                     '#ListTable th button[data-column="1"]').click()
            self.assertEqual(self.list_sort()[1], "ascending" if ascending else "descending")
            names[ascending] = [cells[1] for _, cells in self.list_rows()]
        self.assertEqual(names[False], names[True][::-1])
        self.assertNotEqual(names[True], [cells[1] for _, cells in sorted(self.list_rows())])
        # Down from the filter field goes to the first row of the order shown,
        # End to the last.
        self.focus("ListFilter")
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
        self.assertEqual(self.focused_row(), self.list_rows()[0][0])
        self.driver.switch_to.active_element.send_keys(Keys.END)
        self.assertEqual(self.focused_row(), self.list_rows()[-1][0])

    def test_escape_closes_and_the_focus_goes_back(self):
        self.start()
        self.focus("grup_SE")
        self.open_list()
        report = self.lines()
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        self.assertEqual(self.focused_row(), 2)
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        WebDriverWait(self.driver, 5).until(lambda d: not self.list_open())
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "grup_SE")
        self.assertEqual(self.lines(), report)
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "1")
        # From the filter field too, whatever it holds.
        self.open_list()
        self.driver.switch_to.active_element.send_keys("rnd", Keys.ESCAPE)
        WebDriverWait(self.driver, 5).until(lambda d: not self.list_open())
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "grup_SE")
        # Ctrl+F is left to the browser: the list stays closed.
        self.driver.switch_to.active_element.send_keys(Keys.CONTROL, "f")
        self.assertFalse(self.list_open())
        # Once the window is closed F4 opens no list.
        self.click("BitBtn1")
        self.driver.switch_to.active_element.send_keys(Keys.F4)
        self.assertFalse(self.list_open())

    def test_the_list_follows_stores(self):
        """A store made while the list is open shows in it at once (the list
        is modal: the page's own handler runs it here), with the stored mark;
        another tab's store shows once this page's save has taken it in."""
        self.start()
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        self.open_page(keep_storage=True)
        self.take([("type", "SpinEdit1", "5"), ("type", "nazv_LabeledEdit", "Ёлка-5"),
                   ("click", "Button2")])
        self.saved()
        self.driver.close()
        self.driver.switch_to.window(first)

        self.type("SpinEdit1", "3")
        self.type("ss_LabeledEdit", "171")
        self.open_list()
        self.type_filter("елка")
        self.assertEqual(self.list_rows(), [])  # the other tab's store not yet read
        self.type_filter("3")
        row = dict(self.list_rows())[3]
        self.driver.execute_script("document.getElementById('Button2').click()")
        WebDriverWait(self.driver, 5).until(lambda d: dict(self.list_rows())[3] != row)
        stored = dict(self.list_rows())[3]
        self.assertEqual(stored[0], "3*")
        self.assertEqual(stored[5], "171")
        self.assertEqual(stored[1:5] + stored[6:], row[1:5] + row[6:])
        self.saved()
        self.type_filter("ЕЛКА")
        self.assertEqual([[slot, cells[1]] for slot, cells in self.list_rows()],
                         [[5, "Ёлка-5"]])
        self.assertEqual(self.list_rows()[0][1][0], "5")  # stored by the other tab, not here
        # The catalogue as saved: diztable finds the same.
        catalogue = os.path.join(tempfile.mkdtemp(prefix="diz-list-"), "DVI.Tex")
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        with open(catalogue, "wb") as f:
            f.write(self.download("SaveTex", "DVI.Tex"))
        self.open_list()
        for text in ["ёлка", "3", "rnd"]:
            with self.subTest(filter=text):
                self.type_filter(text)
                self.assertEqual([[slot, cells[1]] for slot, cells in self.list_rows()],
                                 found_by_diztable(text, catalogue))


class SingleFile(ListChecks, driving_page.SingleFileDriver):
    def start(self):
        self.open_file()

    def test_keyboard_f4_filter_enter_picks_as_typing_the_slot(self):
        self.check_keyboard_pick()

    def test_mouse_button_and_double_click_pick_as_typing_the_slot(self):
        self.check_mouse_pick()


if __name__ == "__main__":
    driving_page.main(more_paths=["single"])
