// diz.exe's form from the keyboard and the mouse: Tab in the design's tab
// order, and the spin edits' arrows stepping within their limits.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// form_design.h ahead of the other headers of the handlers' texts
// (catalogue_list.h, report_menu.h, win32/controls.h). They declare text
// constants of the same types; MinGW's GCC 12 puts such a constant in a
// read-only section when a constant of its type came before it in the source,
// in a writable one when it came first, and the linker then finds
// form_design.h's constants twice: here and in the driver, which includes
// form_design.h first.
#include "handlers/form_design.h"
// (the rest)
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_steps.h"
#include "win32/controls.h"

namespace diz::testing_support {
namespace {

// Tab goes through the controls in the design's tab order, from the memo,
// which has the focus first.
TEST(Form, TabOrderIsTheDesigns) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  std::vector<std::pair<int, std::string_view>> expected;
  for (const FormControl& c : kMaindizForm.controls) {
    if (c.tab_order != kNoTabStop) expected.emplace_back(c.tab_order, c.name);
  }
  std::sort(expected.begin(), expected.end());
  std::vector<std::string_view> names;
  HWND at = w.Item("Memo1");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const FormControl* c = win32::DesignRowOf(GetDlgCtrlID(at));
    ASSERT_NE(c, nullptr);
    names.push_back(c->name);
    at = GetNextDlgTabItem(w.window(), at, FALSE);
  }
  std::vector<std::string_view> expected_names;
  for (const auto& [order, name] : expected) expected_names.push_back(name);
  EXPECT_EQ(names, expected_names);
  EXPECT_EQ(at, w.Item("Memo1"));  // and round again
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

// The up-down controls' arrows, by the mouse: each click a step and the
// chooser's change event; no step past the limits.
TEST(Form, SpinButtonsStepWithinTheLimits) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  EXPECT_EQ(w.Arrow("SpinEdit1", false), std::nullopt);
  EXPECT_EQ(w.Text("SpinEdit1"), "1");
  EXPECT_EQ(w.Arrow("SpinEdit1", true), std::nullopt);
  EXPECT_EQ(w.Text("SpinEdit1"), "2");
  const std::string slot2 = w.Line(2);
  EXPECT_NE(slot2, "НАЗВАНИЕ ДВИГАТЕЛЯ K84EF");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w.Arrow("grup_SE", true), std::nullopt);
  EXPECT_EQ(w.Text("grup_SE"), "6");
  EXPECT_EQ(w.Line(1), "40 % Группа № 6");
  EXPECT_EQ(w.Text("Label3"), "40 % Группа № 6");
  EXPECT_EQ(w.Line(2), slot2);
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

}  // namespace

}  // namespace diz::testing_support
