#!/usr/bin/python3
"""The page's catalogue list in headless Chromium: what is the page's own
in it (the list's operator steps, its keys, sort, filter and picks, are rows
of the shared replay table, tests/replay/cases.txt, that replay_test.py
replays): the modal dialog giving the focus back, F4 refused over an open
error box and once the window is closed, the list following what another
tab stored once this page's save has merged it in, and the single file
opened from disk picking by the keyboard and the mouse.

    list_test.py --page BUILD-WEB/web --single BUILD-WEB/dist/diz.html
                 --desktop BUILD [unittest options]
"""

import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.dont_write_bytecode = True  # the helpers are imported from the source tree; it stays clean
import driving_page  # noqa: E402


class Served(driving_page.PageDriver):
    def test_escape_closes_and_the_focus_goes_back(self):
        self.open_page()
        self.focus("grup_SE")
        self.open_list()
        report = self.lines()
        self.press("Down")
        self.press("Down")
        self.assertEqual(self.focused_row(), 2)
        self.press("Escape")
        WebDriverWait(self.driver, 5).until(lambda d: not self.list_open())
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "grup_SE")
        self.assertEqual(self.lines(), report)
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "1")
        # From the filter field too, whatever it holds, and from an action's
        # button, which no key of the list's takes: the dialog's own Escape.
        for where in ["ListFilter", "action"]:
            with self.subTest(where=where):
                self.open_list()
                self.driver.switch_to.active_element.send_keys("rnd")
                if where == "action":
                    self.driver.execute_script(
                        "document.querySelector('#List [data-action]:enabled').focus()")
                self.press("Escape")
                WebDriverWait(self.driver, 5).until(lambda d: not self.list_open())
                self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"),
                                 "grup_SE")
        # Ctrl+F is left to the browser: the list stays closed.
        self.driver.switch_to.active_element.send_keys(Keys.CONTROL, "f")
        self.assertFalse(self.list_open())
        # Once the window is closed F4 opens no list: the key given to whatever
        # has the focus then (a control of the closed window, no longer one
        # Selenium lets a key be sent to).
        self.click("BitBtn1")
        ActionChains(self.driver).send_keys(Keys.F4).perform()
        self.assertFalse(self.list_open())

    def test_f4_opens_no_list_over_an_error_box(self):
        """The error box is modal: F4 while it is open leaves it alone and
        opens no list over it; once it is closed F4 opens the list."""
        self.open_page()
        self.type("mat_LabeledEdit", "abc")
        self.click("Button2")
        self.assertEqual(self.box(), "'abc' is not a valid integer value.")
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "BoxOk")
        self.press("F4")
        self.assertFalse(self.list_open())
        self.assertIsNotNone(self.box())
        self.close_box()
        self.open_list()

    def test_the_list_follows_what_another_tab_stored(self):
        """Another tab's store shows in the open list once this page's save
        has taken it in (a store made by this page's handler while the list
        is open: the list is modal, so the page's own button runs it here),
        the mark of a slot this page stored into beside this page's slot
        alone."""
        self.open_page()
        self.in_another_tab(lambda: self.take([("type", "SpinEdit1", "5"),
                                               ("type", "nazv_LabeledEdit", "Ёлка-5"),
                                               ("click", "Button2")]))

        self.type("SpinEdit1", "3")
        self.type("ss_LabeledEdit", "171")
        self.open_list()
        self.type("ListFilter", "елка")
        self.assertEqual(self.list_rows(), [])  # the other tab's store not yet read
        self.type("ListFilter", "3")
        row = dict(self.list_rows())[3]
        self.driver.execute_script("document.getElementById('Button2').click()")
        self.saved()
        stored = dict(self.list_rows())[3]
        self.assertEqual(stored[0], "3*")
        self.assertEqual(stored[5], "171")
        self.assertEqual(stored[1:5] + stored[6:], row[1:5] + row[6:])
        self.type("ListFilter", "ЕЛКА")
        self.assertEqual([[slot, cells[1]] for slot, cells in self.list_rows()],
                         [[5, "Ёлка-5"]])
        self.assertEqual(self.list_rows()[0][1][0], "5")  # stored by the other tab, not here


class SingleFile(driving_page.SingleFileDriver):
    def test_keyboard_and_mouse_pick_from_the_file(self):
        """The single file opened from disk: F4, a filter, Down twice and
        Enter pick the second row shown; a double click picks another."""
        self.open_file()
        self.open_list("F4")
        self.driver.switch_to.active_element.send_keys("rnd")
        self.assertEqual([slot for slot, _ in self.list_rows()], [6, 7, 8, 9])
        self.press("Down")
        self.press("Down")
        self.press("Enter")
        self.assertFalse(self.list_open())
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "7")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ RND90M")
        self.open_list("button")
        ActionChains(self.driver).double_click(self.list_row(9)).perform()
        self.assertFalse(self.list_open())
        self.assertEqual(self.el("SpinEdit1").get_property("value"), "9")
        self.assertEqual(self.line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ RND105M")


if __name__ == "__main__":
    driving_page.main(more_paths=["single"])
