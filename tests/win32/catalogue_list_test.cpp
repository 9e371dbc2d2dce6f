// diz.exe's catalogue list ("Каталог двигателей"): opened by F4 and Ctrl+F,
// its keys and Escape, a row found by the filter and picked by Enter and by a
// double click, the sort by a column's header, the stores followed while it
// is open. The ListView's items and header are read from the program's
// memory (RemoteList, window_driver.h).
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <optional>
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
#include "catalogue/run_catalogue.h"
#include "handlers/catalogue_list.h"
#include "platform/win32_text.h"
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_steps.h"
#include "text/cp1251.h"
#include "win32/controls.h"

namespace diz::testing_support {
namespace {

using namespace std::chrono_literals;

// The built-in table's rows, as a window started without a catalogue file lists them.
std::vector<CatalogueRow> BuiltInRows() {
  RunCatalogue run;
  run.Start(dvi_);
  return CatalogueRows(run, '.');
}

// The slot column as the list shows these rows, in this order.
std::vector<std::wstring> SlotColumn(const std::vector<CatalogueRow>& rows,
                                     const std::vector<std::size_t>& order) {
  std::vector<std::wstring> texts;
  for (std::size_t i : order) texts.push_back(Wide(rows[i].texts[0]));
  return texts;
}

// The list window that the keys open (F4, or Ctrl+F); nullptr when none came.
HWND OpenList(WindowDriver& w, bool ctrl_f) {
  if (!(ctrl_f ? w.Press({VK_CONTROL, 'F'}) : w.Press({VK_F4}))) return nullptr;
  return FindWindowOf(w.process().pid(), Wide(kListTitle).c_str(), 30s);
}

HWND ListFilter(HWND list_window) {
  return GetDlgItem(list_window, win32::kListFilterId);
}

// The keys open the list over the window, the filter with the focus, every
// slot in slot order under the core's headers, and move nothing of the form;
// Tab goes between the filter and the list, Down from the filter onto the
// list's first row, Escape closes the list and leaves the window.
class ListOpens : public ::testing::TestWithParam<bool> {};

TEST_P(ListOpens, ByItsKeysAndClosesByEscape) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  std::vector<RECT> places;
  for (const FormControl& c : kMaindizForm.controls) places.push_back(PlaceOf(w.Item(c.name)));

  const HWND window = OpenList(w, GetParam());
  ASSERT_NE(window, nullptr) << "no list window";
  EXPECT_EQ(GetWindow(window, GW_OWNER), w.window());
  const HWND filter = ListFilter(window);
  EXPECT_TRUE(Eventually([&] { return FocusOf(w.thread()) == filter; }));
  EXPECT_EQ(TextOf(GetWindow(filter, GW_HWNDPREV)), Wide(kListFilterName));  // its label

  RemoteList list(w.process().pid(), GetDlgItem(window, win32::kListViewId));
  const LONG_PTR style = GetWindowLongPtrW(list.list(), GWL_STYLE);
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(style & LVS_SINGLESEL);
  EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
  EXPECT_TRUE(SendMessageW(list.list(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
  for (int i = 0; i < kListColumns; ++i) {
    EXPECT_EQ(list.HeaderText(i), Wide(kListHeaders[static_cast<std::size_t>(i)])) << i;
  }
  const std::vector<CatalogueRow> rows = BuiltInRows();
  EXPECT_EQ(list.Column(0), SlotColumn(rows, ListOrder(rows, "", {})));
  EXPECT_EQ(list.Column(1)[5], L"RND90");
  EXPECT_TRUE(list.HeaderFormat(0) & HDF_SORTUP);

  ASSERT_TRUE(w.Press({VK_TAB}));
  EXPECT_TRUE(Eventually([&] { return FocusOf(w.thread()) == list.list(); }));
  ASSERT_TRUE(w.Press({VK_TAB}));
  EXPECT_TRUE(Eventually([&] { return FocusOf(w.thread()) == filter; }));
  EXPECT_EQ(list.Selected(), -1);
  ASSERT_TRUE(w.Press({VK_DOWN}));
  EXPECT_TRUE(Eventually([&] { return FocusOf(w.thread()) == list.list(); }));
  EXPECT_EQ(list.Selected(), 0);

  ASSERT_TRUE(w.Press({VK_ESCAPE}));
  EXPECT_TRUE(Eventually([&] { return !IsWindow(window); })) << "Escape left the list open";
  for (std::size_t i = 0; i < places.size(); ++i) {
    const RECT now = PlaceOf(w.Item(kMaindizForm.controls[i].name));
    EXPECT_TRUE(EqualRect(&now, &places[i])) << kMaindizForm.controls[i].name;
  }
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ListOpens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CtrlF" : "F4"; });

// A row found by the filter and picked, by Enter on it or by a double click:
// the window's report is the very report that typing the row's slot into
// the slot chooser gives; the list stays open.
enum class PickBy { kEnter, kDoubleClick };

class ListPick : public ::testing::TestWithParam<PickBy> {};

TEST_P(ListPick, GivesTheReportOfTypingTheSlot) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  const std::string first_report = w.Text("Memo1");
  const HWND window = OpenList(w, false);
  ASSERT_NE(window, nullptr) << "no list window";
  RemoteList list(w.process().pid(), GetDlgItem(window, win32::kListViewId));

  // Typed in small letters, the filter finds the capitals.
  w.TypeInto(ListFilter(window), L"rnd");
  const std::vector<CatalogueRow> rows = BuiltInRows();
  const std::vector<std::size_t> found = ListOrder(rows, "rnd", {});
  ASSERT_GE(found.size(), 3u);
  EXPECT_TRUE(Eventually([&] { return list.Column(0) == SlotColumn(rows, found); }));

  const int item = GetParam() == PickBy::kEnter ? 1 : 2;
  const CatalogueRow& row = rows[found[static_cast<std::size_t>(item)]];
  if (GetParam() == PickBy::kEnter) {
    for (int selected = 0; selected <= item; ++selected) {  // the first Down leaves the filter
      ASSERT_TRUE(w.Press({VK_DOWN}));
      ASSERT_TRUE(Eventually([&] { return list.Selected() == selected; })) << selected;
    }
    ASSERT_TRUE(w.Press({VK_RETURN}));
  } else {
    const RECT r = list.ItemRect(item);
    ASSERT_LT(r.top, r.bottom);
    EXPECT_EQ(w.DoubleClickAt(list.list(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2}),
              std::nullopt);
  }
  const std::string slot = Cp1251ToUtf8(PickedSlotText(row));
  ASSERT_TRUE(Eventually([&] { return w.Text("SpinEdit1") == slot; })) << slot;
  w.WaitUntilIdle();
  const std::string picked_report = w.Text("Memo1");
  EXPECT_NE(picked_report, first_report);
  EXPECT_EQ(w.Line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ " + Cp1251ToUtf8(row.texts[1]));
  EXPECT_TRUE(IsWindow(window));

  w.Type("SpinEdit1", L"1");
  EXPECT_EQ(w.Text("Memo1"), first_report);
  w.Type("SpinEdit1", os::win32::Utf16(slot));
  EXPECT_EQ(w.Text("Memo1"), picked_report);
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ListPick, ::testing::Values(PickBy::kEnter, PickBy::kDoubleClick),
                         [](const auto& info) {
                           return info.param == PickBy::kEnter ? "Enter" : "DoubleClick";
                         });

// A click on a column's header sorts the list by that column, a second one
// the other way round (the slot column, sorted from the start, turns at the
// first); the header shows the arrow on that column alone.
TEST(CatalogueList, ColumnClicksSortByTheColumn) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  const HWND window = OpenList(w, false);
  ASSERT_NE(window, nullptr) << "no list window";
  RemoteList list(w.process().pid(), GetDlgItem(window, win32::kListViewId));
  const std::vector<CatalogueRow> rows = BuiltInRows();
  using enum ListColumn;
  const ListSort clicks[] = {{kObor0, true}, {kObor0, false}, {kName, true},
                             {kSlot, true},  {kSlot, false},  {kDD, true}};
  for (const ListSort& sort : clicks) {
    const int column = static_cast<int>(sort.column);
    SCOPED_TRACE(testing::Message() << "column " << column << (sort.ascending ? " up" : " down"));
    const RECT r = list.HeaderRect(column);
    ASSERT_LT(r.left, r.right);
    EXPECT_EQ(w.ClickAt(list.header(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2}),
              std::nullopt);
    const std::vector<std::wstring> expected = SlotColumn(rows, ListOrder(rows, "", sort));
    EXPECT_TRUE(Eventually([&] { return list.Column(0) == expected; }));
    for (int i = 0; i < kListColumns; ++i) {
      const int arrow = list.HeaderFormat(i) & (HDF_SORTUP | HDF_SORTDOWN);
      EXPECT_EQ(arrow, i != column ? 0 : sort.ascending ? HDF_SORTUP : HDF_SORTDOWN) << i;
    }
  }
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

// A store made in the window while the list is open shows in the list at
// once: the stored values and the slot's mark; a Cyrillic name stored is
// found by the filter typed in the other case, "ё" for "Е".
TEST(CatalogueList, FollowsTheStores) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  const HWND window = OpenList(w, true);
  ASSERT_NE(window, nullptr) << "no list window";
  RemoteList list(w.process().pid(), GetDlgItem(window, win32::kListViewId));
  const int ss = static_cast<int>(ListColumn::kSS);
  EXPECT_EQ(list.Text(0, 0), L"1");
  EXPECT_NE(list.Text(0, ss), L"170");
  w.Type("nazv_LabeledEdit", L"ЕЛКА-2");
  ASSERT_TRUE(StoredAStroke(w));
  EXPECT_EQ(list.Text(0, 0), L"1" + Wide(kListStoredMark));
  EXPECT_EQ(list.Text(0, 1), L"ЕЛКА-2");
  EXPECT_EQ(list.Text(0, ss), L"170");
  EXPECT_EQ(list.Text(1, 0), L"2");
  w.TypeInto(ListFilter(window), L"ёлк");
  EXPECT_EQ(list.Column(0), std::vector<std::wstring>{L"1" + Wide(kListStoredMark)});
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
  EXPECT_EQ(SavedStroke(dir), 170.0);
}

}  // namespace

}  // namespace diz::testing_support
