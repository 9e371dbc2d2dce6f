// diz.exe's catalogue window ("Каталог двигателей") as Windows shows it; its
// rows, keys, sort, picks and actions are the operator's cases
// (tests/replay/cases.txt, replay_test.cpp). Here: the ways it opens (F4,
// Ctrl+F, "Каталог…" in the slot chooser's context menu), the window it
// is (owned by the calculator's, the filter named by its label, a report
// ListView, its columns aligned as the core says, the sort's arrow), its menu
// bar and its rows' context menu, the regional settings changed while it is
// open, Ctrl+Z in a text field, and the CSV's file dialogs. The ListView's
// items and header are read from the program's memory (RemoteList), the
// menus' entries through the probe (RemoteProbe).
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h and dlgs.h need windows.h before them.
#include <commctrl.h>
#include <dlgs.h>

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
#include "handlers/catalogue_list_presenter.h"
#include "platform/win32_text.h"
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_steps.h"
#include "text/cp1251.h"
#include "win32/controls.h"

namespace diz::testing_support {
namespace {

using namespace std::chrono_literals;
using win32::ListViewColumn;

// The ways the window opens.
enum class OpenBy { kF4, kCtrlF, kSlotMenu };

// The list window that the way opens; nullptr when none came.
HWND OpenList(WindowDriver& w, OpenBy how) {
  switch (how) {
    case OpenBy::kF4:
      if (!w.Press({VK_F4})) return nullptr;
      break;
    case OpenBy::kCtrlF:
      if (!w.Press({VK_CONTROL, 'F'})) return nullptr;
      break;
    case OpenBy::kSlotMenu:
      OpenContextMenu(w.Item("SpinEdit1"));
      if (!w.ChooseFromShownMenu(Wide(kListOpenEntry))) return nullptr;
      break;
  }
  return FindWindowOf(w.process().pid(), Wide(kListTitle).c_str(), 30s);
}

// The built-in table's slots in their order, as a window started without a
// catalogue file lists them.
std::vector<std::wstring> BuiltInSlots() {
  RunCatalogue run;
  run.Start(dvi_);
  std::vector<std::wstring> slots;
  for (const CatalogueRow& row : CatalogueRows(run, '.')) slots.push_back(Wide(row.texts[0]));
  return slots;
}

std::wstring Unmarked(std::wstring title) {
  std::erase(title, L'&');
  return title;
}

// Each way opens the window over the calculator's, the filter with the
// focus and named by the label before it, every slot in slot order under
// the core's headers, each column aligned as the core says, the sort's arrow
// on the slot's header; Tab goes between the filter and the rows, a click on
// a header moves the arrow there and turns it at the second; Escape closes
// the window, and the form has not moved.
class ListOpens : public ::testing::TestWithParam<OpenBy> {};

TEST_P(ListOpens, OverTheWindowAndClosesByEscape) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  std::vector<RECT> places;
  for (const FormControl& c : kMaindizForm.controls) places.push_back(PlaceOf(w.Item(c.name)));

  const HWND window = OpenList(w, GetParam());
  ASSERT_NE(window, nullptr) << "no list window";
  EXPECT_EQ(GetWindow(window, GW_OWNER), w.window());
  const HWND filter = w.ListFilter();
  EXPECT_TRUE(Eventually([&] { return FocusOf(w.thread()) == filter; }));
  EXPECT_EQ(TextOf(GetWindow(filter, GW_HWNDPREV)), Wide(kListFilterName));  // its label

  RemoteList list(w.process().pid(), w.ListRows());
  const LONG_PTR style = GetWindowLongPtrW(list.list(), GWL_STYLE);
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(style & LVS_SINGLESEL);
  EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
  EXPECT_TRUE(SendMessageW(list.list(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
  EXPECT_EQ(list.ColumnWidth(0), 0) << "the placeholder shows";
  for (int i = 0; i < kListColumns; ++i) {
    const auto column = static_cast<ListColumn>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(list.HeaderText(ListViewColumn(column)),
              Wide(kListHeaders[static_cast<std::size_t>(i)]));
    EXPECT_EQ(list.ColumnFormat(ListViewColumn(column)) & LVCFMT_JUSTIFYMASK,
              ListColumnAlignment(column) == CellAlignment::kRight ? LVCFMT_RIGHT : LVCFMT_LEFT);
    EXPECT_GT(list.ColumnWidth(ListViewColumn(column)), 0);
  }
  EXPECT_EQ(list.Column(ListViewColumn(ListColumn::kSlot)), BuiltInSlots());
  EXPECT_EQ(list.Column(0), BuiltInSlots()) << "the items' own texts, a screen reader's names";
  EXPECT_TRUE(list.HeaderFormat(ListViewColumn(ListColumn::kSlot)) & HDF_SORTUP);

  ASSERT_TRUE(w.Press({VK_TAB}));
  EXPECT_EQ(FocusOf(w.thread()), list.list());
  ASSERT_TRUE(w.Press({VK_TAB}));
  EXPECT_EQ(FocusOf(w.thread()), filter);

  const int name = ListViewColumn(ListColumnOf(EditField::nazv));
  for (const int arrow : {HDF_SORTUP, HDF_SORTDOWN}) {
    const RECT r = list.HeaderRect(name);
    EXPECT_EQ(w.ClickAt(list.header(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2}),
              std::nullopt);
    for (int i = 0; i < kListColumns; ++i) {
      const int column = ListViewColumn(static_cast<ListColumn>(i));
      EXPECT_EQ(list.HeaderFormat(column) & (HDF_SORTUP | HDF_SORTDOWN), column == name ? arrow : 0)
          << i;
    }
  }

  ASSERT_TRUE(w.Press({VK_ESCAPE}));
  EXPECT_FALSE(IsWindow(window)) << "Escape left the list open";
  for (std::size_t i = 0; i < places.size(); ++i) {
    const RECT now = PlaceOf(w.Item(kMaindizForm.controls[i].name));
    EXPECT_TRUE(EqualRect(&now, &places[i])) << kMaindizForm.controls[i].name;
  }
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

std::string OpenName(const ::testing::TestParamInfo<OpenBy>& info) {
  static const char* const names[] = {"F4", "CtrlF", "SlotMenu"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, ListOpens,
                         ::testing::Values(OpenBy::kF4, OpenBy::kCtrlF, OpenBy::kSlotMenu),
                         OpenName);

// The menu bar holds "Правка" and "Файл" with the catalogue's actions, in
// the core's order, their keys' names after a tab, undo and redo grayed
// while there is nothing to take; the rows' context menu (the menu key on
// the rows) offers the same entries, a separator between the two menus'.
TEST(CatalogueMenus, OfferTheActionsWithTheirKeys) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  const HWND window = OpenList(w, OpenBy::kF4);
  ASSERT_NE(window, nullptr) << "no list window";
  ASSERT_EQ(w.probe().failure(), "");
  const std::vector<MenuEntry> bar = w.probe().Menu(GetMenu(window));
  ASSERT_EQ(bar.size(), kCatalogueMenuTitles.size());
  for (std::size_t m = 0; m < bar.size(); ++m) {
    EXPECT_EQ(Unmarked(bar[m].text), Wide(kCatalogueMenuTitles[m]));
    const std::vector<MenuEntry> entries = w.probe().Menu(bar[m].submenu);
    std::size_t at = 0;
    for (const CatalogueActionEntry& action : kCatalogueActions) {
      if (action.menu != static_cast<CatalogueMenu>(m)) continue;
      ASSERT_LT(at, entries.size());
      const MenuEntry& entry = entries[at++];
      EXPECT_EQ(entry.id, static_cast<UINT>(win32::CatalogueCommandId(action.action)));
      EXPECT_EQ(entry.text.rfind(Wide(action.text), 0), 0u) << os::win32::Utf8(entry.text);
      const bool nothing_to_take =
          action.action == CatalogueAction::kUndo || action.action == CatalogueAction::kRedo;
      EXPECT_EQ(entry.grayed, nothing_to_take) << os::win32::Utf8(entry.text);
    }
    EXPECT_EQ(at, entries.size());
  }
  const std::vector<MenuEntry> edit = w.probe().Menu(bar[0].submenu);
  ASSERT_GE(edit.size(), 3u);
  EXPECT_EQ(edit[0].keys, L"Ctrl+Z");
  EXPECT_EQ(edit[1].keys, L"Ctrl+Y, Ctrl+Shift+Z");
  EXPECT_EQ(edit[2].text, Wide(kCatalogueActions[2].text) + L" 1");

  // The rows' context menu: the same entries, the menus apart.
  w.FocusOn(w.ListRows());
  ASSERT_TRUE(w.Press({VK_APPS}));
  std::vector<MenuEntry> expected = edit;
  expected.push_back({L"", L"", false, true});
  for (const MenuEntry& entry : w.probe().Menu(bar[1].submenu)) expected.push_back(entry);
  const std::vector<MenuEntry> rows_menu = w.ShownMenu();
  ASSERT_EQ(rows_menu.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows_menu[i].text, expected[i].text) << i;
    EXPECT_EQ(rows_menu[i].id, expected[i].id) << i;
    EXPECT_EQ(rows_menu[i].separator, expected[i].separator) << i;
    if (!expected[i].separator) {
      EXPECT_EQ(rows_menu[i].grayed, expected[i].grayed) << i;
    }
  }
  ASSERT_TRUE(w.Press({VK_ESCAPE}));
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

// A change of the regional settings while the list is open (the Control
// Panel's: the marks in force in the program, then WM_SETTINGCHANGE "intl"
// to every window) shows at once in its numbers, and the report takes it at
// the next handler.
TEST(RegionalSettings, ChangeShowsInTheOpenList) {
  RegionalMarks point(L".", L",");
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  w.Type("dd_LabeledEdit", L"84.5");
  ASSERT_EQ(w.Click("Button2"), std::nullopt);
  ASSERT_NE(OpenList(w, OpenBy::kF4), nullptr) << "no list window";
  RemoteList list(w.process().pid(), w.ListRows());
  const int bore = ListViewColumn(ListColumnOf(EditField::DD));
  EXPECT_EQ(list.Text(0, bore), L"84.5");

  {
    RegionalMarks comma(L",", L" ");
    ASSERT_EQ(w.probe().failure(), "");
    ASSERT_TRUE(w.probe().TakeRegionalSettings());
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                        SMTO_ABORTIFHUNG, 10000, nullptr);
    w.WaitUntilIdle();
    EXPECT_EQ(list.Text(0, bore), L"84,5");
    w.Type("SpinEdit1", L"2");
    w.Type("SpinEdit1", L"1");
    EXPECT_EQ(w.Line(6), "Диаметр (см) 84,5");
  }
  ASSERT_TRUE(w.probe().TakeRegionalSettings());  // the marks as they were
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

// Ctrl+Z in a text field is the field's own: the typed text taken back, the
// store kept; where the focus is in no text field (the report), it takes
// back the store.
TEST(TextField, KeepsCtrlZForItsText) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(StoredAStroke(w));
  EXPECT_EQ(w.Line(7), "Ход поршня(см) 170");
  w.Type("dd_LabeledEdit", L"91");
  ASSERT_TRUE(w.Press({VK_CONTROL, 'Z'}));
  EXPECT_EQ(w.Text("dd_LabeledEdit"), "84");
  EXPECT_EQ(w.Line(7), "Ход поршня(см) 170");
  w.Focus("Memo1");
  ASSERT_TRUE(w.Press({VK_CONTROL, 'Z'}));
  EXPECT_EQ(w.Line(7), "Ход поршня(см) 180");
  EXPECT_EQ(w.Text("ss_LabeledEdit"), "180");
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

// The CSV's file dialogs are the system's, titled as the core says, offering
// the spreadsheet's kind and proposing DVI.csv; cancelled, they do nothing.
TEST(CsvDialogs, OfferTheSpreadsheetsKind) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  ASSERT_NE(OpenList(w, OpenBy::kF4), nullptr) << "no list window";
  const std::wstring kind = Wide(kCsvKind.name) + L" (*" + Wide(kCsvKind.extension) + L")";
  for (const CatalogueAction action : {CatalogueAction::kExportCsv, CatalogueAction::kImportCsv}) {
    SCOPED_TRACE(static_cast<int>(action));
    const std::wstring title =
        Wide(action == CatalogueAction::kExportCsv ? catalogue_actions::kExportTitle.view()
                                                   : catalogue_actions::kImportTitle.view());
    w.FocusOn(w.ListRows());
    ASSERT_TRUE(w.Press({VK_APPS}));
    ASSERT_TRUE(w.ChooseFromShownMenu(Wide(action == CatalogueAction::kExportCsv
                                               ? catalogue_actions::kExportCsv.view()
                                               : catalogue_actions::kImportCsv.view())));
    const HWND dialog = w.WaitForDialog([&title](HWND d) { return TextOf(d) == title; });
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    EXPECT_NE(FindChild(dialog, L"Edit", Wide(kCsvFileName)), nullptr);
    const HWND kinds = GetDlgItem(dialog, cmb1);
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(SendMessageW(kinds, CB_GETCOUNT, 0, 0), 1);
    wchar_t shown[128] = {};
    SendMessageW(kinds, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(std::wstring(shown), kind);
    PressButton(dialog, IDCANCEL);
    w.WaitUntilIdle();
  }
  EXPECT_EQ(FindBox(w.thread()), nullptr);
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / kCsvFileName));
}

}  // namespace

}  // namespace diz::testing_support
