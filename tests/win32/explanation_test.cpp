// diz.exe's explanation window ("Как рассчитано") as Windows shows it: opened
// by F1 over the calculator's window, a read-only text that follows the
// report, the menus that name it and its keys, Escape. What it takes out
// (copied, saved, printed) is the operator's table's to check.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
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
#include "handlers/report_menu.h"
#include "platform/win32_text.h"
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_steps.h"

namespace diz::testing_support {
namespace {

// The entries a menu shown now offers, by their texts and keys.
std::vector<std::wstring> Shown(WindowDriver& w) {
  std::vector<std::wstring> texts;
  for (const MenuEntry& entry : w.ShownMenu()) {
    texts.push_back(entry.separator ? L"-" : entry.text + L"|" + entry.keys);
  }
  return texts;
}

TEST(Explanation, OpensByF1FollowsTheReportAndClosesByEscape) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  // Memo1's menu names it with its key.
  OpenContextMenu(w.Item("Memo1"));
  const std::vector<std::wstring> report_menu = Shown(w);
  ASSERT_TRUE(w.Press({VK_ESCAPE}));
  EXPECT_EQ(report_menu.back(), Wide(ReportMenuEntryOf(ReportAction::kExplain).text) + L"|F1");

  ASSERT_TRUE(w.Press({VK_F1}));
  const HWND window = w.ExplanationWindow();
  ASSERT_NE(window, nullptr) << "F1 opened no explanation";
  EXPECT_EQ(GetWindow(window, GW_OWNER), w.window());
  const HWND text = w.ExplanationText();
  const LONG_PTR style = GetWindowLongPtrW(text, GWL_STYLE);
  EXPECT_TRUE((style & ES_READONLY) && (style & ES_MULTILINE));
  EXPECT_EQ(FocusOf(w.thread()), text);
  EXPECT_EQ(TextOf(window).rfind(L"Как рассчитано: двигатель № 1 ", 0), 0u);
  EXPECT_NE(TextOf(text).find(os::win32::Utf16(w.Line(2))), std::wstring::npos);

  // It follows the report.
  w.Type("SpinEdit1", L"6");
  EXPECT_EQ(TextOf(window).rfind(L"Как рассчитано: двигатель № 6 ", 0), 0u);
  EXPECT_NE(TextOf(text).find(L"НАЗВАНИЕ ДВИГАТЕЛЯ RND90"), std::wstring::npos);

  // Its text's menu: the edit's Copy and Select all, then its own entries.
  OpenContextMenu(text);
  std::vector<std::wstring> expected = {L"Копировать|", L"Выделить все|", L"-"};
  for (const ReportMenuEntry& entry : kExplanationMenu) {
    expected.push_back(Wide(entry.text) + L"|" +
                       (entry.ctrl_key ? L"Ctrl+" + std::wstring(1, entry.ctrl_key) : L""));
  }
  EXPECT_EQ(Shown(w), expected);
  ASSERT_TRUE(w.Press({VK_ESCAPE}));
  EXPECT_NE(w.ExplanationWindow(), nullptr) << "Escape in its menu closed the window";

  w.FocusOn(text);
  ASSERT_TRUE(w.Press({VK_ESCAPE}));
  EXPECT_EQ(w.ExplanationWindow(), nullptr) << "Escape left the explanation open";
  EXPECT_EQ(GetParent(FocusOf(w.thread())), w.window());
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

}  // namespace

}  // namespace diz::testing_support
