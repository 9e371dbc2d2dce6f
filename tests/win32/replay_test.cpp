// The operator's cases (tests/replay/cases.txt, DIZ_REPLAY_CASES) in diz.exe's
// window under Wine (or Windows), worked as an operator works it
// (window_driver.h), each case in a fresh window with its regional marks:
// keys pressed where the focus is (SendInput, each step's keys taken by the
// window's thread before the next step), the catalogue list's rows and
// headers clicked (found in the ListView read from the program's memory),
// menu entries chosen by their text from the keyboard (Memo1's context menu,
// the list window's menu bar: F10, Right to the menu, Down, then Home and
// Down to the entry, Enter), the file dialogs answered by typing the file's
// path in the case's folder, the print dialog by the test's print queue
// (DIZ_CUPS_SPOOL: printed.ps, the document the step printed) or Cancel,
// every expectation checked, and what a step's copy put on the clipboard
// left as copied.txt and copied.html. At the case's end its results in
// DIZ_REPLAY_OUT/NAME: report.txt saved through Ctrl+S and the save dialog,
// clipboard.txt and clipboard.html read back from the clipboard after
// Memo1's "Копировать отчет", page.ps printed through Ctrl+P and the print
// dialog, boxes.txt, and DVI.Tex and diz0.PAS after the close; replay_window.sh
// reads the pages' texts (printed_page.py: heading.txt, printed.txt) and
// compares the whole with the reference's results.
#include <gtest/gtest.h>
#include <windows.h>
// dlgs.h needs windows.h before it.
#include <dlgs.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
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
#include "handlers/catalogue_list.h"
#include "handlers/report_menu.h"
#include "platform/win32_text.h"
#include "tests/replay/replay_cases.h"
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_steps.h"
#include "win32/controls.h"

namespace diz::testing_support {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The report's ways out, as the operator takes them at the end of a case.

// The print queue's next document, once it came, copied to page.
::testing::AssertionResult CopyNextDocument(std::size_t before, const fs::path& page) {
  for (int i = 0; i < 3000 && SpooledDocuments().size() == before; ++i) Sleep(10);
  const std::vector<fs::path> documents = SpooledDocuments();
  if (documents.size() != before + 1) {
    return ::testing::AssertionFailure() << "no print job reached the queue";
  }
  fs::copy_file(documents.back(), page, fs::copy_options::overwrite_existing);
  return ::testing::AssertionSuccess();
}

// The document of the print job that Ctrl+P sends, copied to page.
::testing::AssertionResult PrintPage(WindowDriver& w, const fs::path& page) {
  const std::size_t before = SpooledDocuments().size();
  if (auto printed = PrintThroughTheDialog(w, true); !printed) return printed;
  return CopyNextDocument(before, page);
}

// The file name's field of a file dialog: the edit that holds the name proposed.
HWND FileNameField(HWND dialog) {
  HWND field = GetDlgItem(dialog, edt1);
  if (!field) field = FindChild(GetDlgItem(dialog, cmb13), L"Edit");
  return field;
}

// A file dialog answered with path.
void AnswerFileDialog(WindowDriver& w, HWND dialog, const fs::path& path) {
  const std::wstring name = path.wstring();
  SendMessageTimeoutW(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()),
                      SMTO_ABORTIFHUNG, 10000, nullptr);
  PressButton(dialog, IDOK);
  w.WaitUntilIdle();
}

// Ctrl+S, and the save dialog answered with file.
::testing::AssertionResult SaveTo(WindowDriver& w, const fs::path& file) {
  if (!w.Press({VK_CONTROL, 'S'})) return ::testing::AssertionFailure() << "no foreground window";
  const std::wstring title = Wide(kReportSaveTitle);
  const HWND dialog = w.WaitForDialog([&title](HWND d) { return TextOf(d) == title; });
  if (!dialog) return ::testing::AssertionFailure() << "Ctrl+S opened no save dialog";
  if (TextOf(FileNameField(dialog)) != Wide(ReportFileName(kReportTextFile.extension))) {
    return ::testing::AssertionFailure() << "the save dialog proposes no report file";
  }
  AnswerFileDialog(w, dialog, file);
  for (int i = 0; i < 3000 && !fs::exists(file); ++i) Sleep(10);
  if (!fs::exists(file)) return ::testing::AssertionFailure() << "nothing saved";
  return ::testing::AssertionSuccess();
}

void OpenReportMenu(WindowDriver& w) {
  OpenContextMenu(w.Item("Memo1"));
}

// The clipboard's text and the fragment of its "HTML Format" left in folder
// as NAME.txt and NAME.html.
::testing::AssertionResult LeaveClipboard(const fs::path& folder, const std::string& name) {
  const std::wstring text = ClipboardText();
  const std::string html = ClipboardHtml();
  WriteBytes((folder / (name + ".txt")).string(), os::win32::Utf8(text));
  // The fragment between the offsets its header gives.
  const auto offset = [&html](const std::string& name) {
    const std::size_t at = html.find(name + ":");
    return at == std::string::npos ? std::string::npos
                                   : std::stoul(html.substr(at + name.size() + 1, 10));
  };
  const std::size_t start = offset("StartFragment"), end = offset("EndFragment");
  if (start == std::string::npos || end == std::string::npos || end > html.size()) {
    return ::testing::AssertionFailure() << "no HTML Format on the clipboard: " << html;
  }
  WriteBytes((folder / (name + ".html")).string(), html.substr(start, end - start));
  return ::testing::AssertionSuccess();
}

// "Копировать отчет" chosen in Memo1's menu; the clipboard left in folder
// as clipboard.txt and clipboard.html.
::testing::AssertionResult CopyThroughTheMenu(WindowDriver& w, const fs::path& folder) {
  EmptyTheClipboard();
  const DWORD emptied = GetClipboardSequenceNumber();
  OpenReportMenu(w);
  if (!w.ChooseFromShownMenu(Wide(ReportMenuEntryOf(ReportAction::kCopy).text))) {
    return ::testing::AssertionFailure() << "the report's menu offers no copy";
  }
  // Read once the window has put its data there: the clipboard's sequence
  // number moves on with each change.
  for (int i = 0; i < 3000 && GetClipboardSequenceNumber() == emptied; ++i) Sleep(10);
  w.WaitUntilIdle();
  return LeaveClipboard(folder, "clipboard");
}

// ---------------------------------------------------------------------------
// The operator's cases.

std::vector<ReplayCase> Cases() {
  const std::string table = Env("DIZ_REPLAY_CASES");
  return table.empty() ? std::vector<ReplayCase>{} : ReadReplayCasesFile(table);
}

// The keys a press step names ("Ctrl+Shift+Z", "PageDown"), in the order
// they go down.
std::vector<WORD> KeysOf(std::string name) {
  static const std::map<std::string, WORD> kKeys = {
      {"F1", VK_F1},     {"F4", VK_F4},     {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE},
      {"Up", VK_UP},     {"Down", VK_DOWN}, {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT},
      {"Home", VK_HOME}, {"End", VK_END}};
  std::vector<WORD> keys;
  for (const auto& [prefix, key] : {std::pair{"Ctrl+", VK_CONTROL}, {"Shift+", VK_SHIFT}}) {
    if (name.starts_with(prefix)) {
      keys.push_back(static_cast<WORD>(key));
      name = name.substr(std::string_view(prefix).size());
    }
  }
  if (const auto key = kKeys.find(name); key != kKeys.end()) {
    keys.push_back(key->second);
  } else if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    keys.push_back(static_cast<WORD>(name[0]));
  } else {
    keys.clear();
  }
  return keys;
}

// The entries of the list window's menus, each with its menu's place in the bar.
std::vector<std::pair<int, MenuEntry>> ListMenus(WindowDriver& w) {
  std::vector<std::pair<int, MenuEntry>> entries;
  const HWND list = w.ListWindow();
  if (!list) return entries;
  const std::vector<MenuEntry> bar = w.probe().Menu(GetMenu(list));
  for (std::size_t m = 0; m < bar.size(); ++m) {
    for (const MenuEntry& entry : w.probe().Menu(bar[m].submenu)) {
      entries.emplace_back(static_cast<int>(m), entry);
    }
  }
  return entries;
}

// One case replayed in the window: its steps taken as the operator takes
// them, its expectations checked, the files its steps make left in out.
class CaseReplay {
 public:
  CaseReplay(WindowDriver& w, fs::path out) : w_(w), out_(std::move(out)) {}

  void Take(const ReplayStep& step) {
    if (step.verb == "expect") return Check(step);
    if (step.verb == "answer") {
      answers_.push_back(step.control);
      return;
    }
    if (step.verb == "write") {
      WriteBytes((out_ / step.control).string(), step.text);
      return;
    }
    const DWORD clipboard = GetClipboardSequenceNumber();
    if (auto box = Act(step)) boxes.push_back(*box);
    // The step opened the dialog that the answer is for.
    if (!answers_.empty()) Answer();
    // A key or a menu entry that put something on the clipboard: the
    // case's last copy, left as copied.txt and copied.html.
    if ((step.verb == "press" || step.verb == "menu") &&
        GetClipboardSequenceNumber() != clipboard) {
      EXPECT_TRUE(LeaveClipboard(out_, "copied"));
    }
  }

  bool AnswersLeft() const { return !answers_.empty(); }
  // Each box a step opened, and how many of them an expectation read.
  std::vector<Box> boxes;
  std::size_t checked = 0;

 private:
  std::optional<Box> Act(const ReplayStep& step) {
    const std::wstring text = os::win32::Utf16(step.text);
    if (step.verb == "press") {
      const std::vector<WORD> keys = KeysOf(step.control);
      EXPECT_FALSE(keys.empty()) << "no such key";
      EXPECT_TRUE(w_.Press(keys)) << "the keys were not taken";
      return std::nullopt;
    }
    if (step.verb == "menu") {
      Menu(step.control, text);
      return std::nullopt;
    }
    if (step.control == "ListHeader") return ClickHeader(text);
    if (step.control == "ListRow")
      return ClickRow(std::stoi(step.text), step.verb == "doubleclick");
    if (step.control == "Explanation") {
      const HWND text = w_.ExplanationText();
      EXPECT_NE(text, nullptr) << "no explanation window";
      return w_.FocusOn(text);
    }
    if (step.control == "ListFilter") {
      const HWND filter = w_.ListFilter();
      EXPECT_NE(filter, nullptr) << "no list window";
      return step.verb == "click" ? w_.FocusOn(filter) : w_.TypeInto(filter, text);
    }
    if (step.verb == "type") return w_.Type(step.control, text);
    if (step.verb == "paste") return w_.Paste(step.control, text);
    if (step.verb == "click") return w_.Click(step.control);
    return w_.Key(step.control, step.verb == "up" ? VK_UP : VK_DOWN);
  }

  std::optional<Box> ClickHeader(const std::wstring& text) {
    RemoteList list(w_.process().pid(), w_.ListRows());
    for (int c = 0; c < kListColumns; ++c) {
      const int column = win32::ListViewColumn(static_cast<ListColumn>(c));
      if (list.HeaderText(column) != text) continue;
      const RECT r = list.HeaderRect(column);
      return w_.ClickAt(list.header(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    ADD_FAILURE() << "no such header";
    return std::nullopt;
  }

  std::optional<Box> ClickRow(int slot, bool twice) {
    RemoteList list(w_.process().pid(), w_.ListRows());
    const int item = ItemOf(list, slot);
    if (item < 0) {
      ADD_FAILURE() << "no row of that slot is shown";
      return std::nullopt;
    }
    const RECT r = list.ItemRect(item);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return twice ? w_.DoubleClickAt(list.list(), at) : w_.ClickAt(list.list(), at);
  }

  // An entry of Memo1's or the explanation's context menu, or of the list
  // window's menus (opened from the keyboard: F10, Right to its menu, Down),
  // chosen by its text.
  void Menu(const std::string& control, const std::wstring& text) {
    if (control == "Memo1") {
      OpenReportMenu(w_);
    } else if (control == "Explanation") {
      const HWND explanation = w_.ExplanationText();
      EXPECT_NE(explanation, nullptr) << "no explanation window";
      OpenContextMenu(explanation);
    } else {
      const auto entries = ListMenus(w_);
      const auto entry = std::find_if(entries.begin(), entries.end(), [&text](const auto& e) {
        return e.second.text == text && !e.second.grayed;
      });
      if (entry == entries.end()) {
        ADD_FAILURE() << "the list window offers no such action, enabled";
        return;
      }
      std::vector<WORD> keys = {VK_F10};
      keys.insert(keys.end(), static_cast<std::size_t>(entry->first), VK_RIGHT);
      keys.push_back(VK_DOWN);
      for (WORD key : keys) EXPECT_TRUE(w_.Press({key}));
    }
    EXPECT_TRUE(w_.ChooseFromShownMenu(text)) << "the menu has no such entry";
  }

  // The dialog the last step opened, answered with the first answer: a file
  // in the case's folder, the print dialog's printer (the test's queue), or
  // Cancel.
  void Answer() {
    const std::string answer = answers_.front();
    answers_.pop_front();
    const HWND dialog = w_.WaitForDialog([](HWND d) { return !IsMessageBox(d); });
    if (!dialog) {
      ADD_FAILURE() << "no dialog came for the answer " << answer;
      return;
    }
    if (answer == "print" && !Env("DIZ_CUPS_SPOOL").empty()) {
      const std::size_t before = SpooledDocuments().size();
      PressButton(dialog, IDOK);
      w_.WaitUntilIdle();
      EXPECT_TRUE(CopyNextDocument(before, out_ / "printed.ps"));
    } else if (answer == "print" || answer == "cancel") {
      PressButton(dialog, IDCANCEL);
      w_.WaitUntilIdle();
    } else {
      AnswerFileDialog(w_, dialog, out_ / answer);
    }
  }

  void Check(const ReplayStep& step) {
    if (step.control == "box") {
      if (checked == boxes.size()) {
        // A box the last step opened, which nothing answered yet.
        if (const HWND box = w_.WaitForDialog(IsMessageBox)) {
          boxes.push_back(ReadBox(box));
          PressButton(box, IDOK);
          w_.WaitUntilIdle();
        }
      }
      if (checked == boxes.size()) {
        ADD_FAILURE() << "no box opened";
        return;
      }
      EXPECT_EQ(boxes[checked++].text, step.text);
      return;
    }
    EXPECT_EQ(Shown(step), Expected(step));
  }

  // What an expect step finds on the screen, as the step says it.
  std::string Shown(const ReplayStep& step) {
    if (step.control == "line") return w_.Line(ExpectedLine(step).first);
    if (step.control == "text") return w_.Text(ExpectedText(step).first);
    if (step.control == "window") {
      const std::string window = ExpectedText(step).first;
      const bool open =
          window == "Explanation" ? w_.ExplanationWindow() != nullptr : w_.ListWindow() != nullptr;
      return window + (open ? " open" : " closed");
    }
    if (step.control == "focus") return w_.FocusName();
    if (step.control == "list" || step.control == "selected") {
      RemoteList list(w_.process().pid(), w_.ListRows());
      const int slot = win32::ListViewColumn(ListColumn::kSlot);
      if (step.control == "selected") {
        const int item = list.Selected();
        return item < 0 ? "" : SlotOf(list.Text(item, slot));
      }
      std::string shown;
      for (const std::wstring& cell : list.Column(slot)) {
        shown += (shown.empty() ? "" : " ") + os::win32::Utf8(cell);
      }
      return shown;
    }
    // entry, disabled: "List TEXT"
    const std::wstring text = os::win32::Utf16(ExpectedText(step).second);
    for (const auto& [menu, entry] : ListMenus(w_)) {
      if (entry.text == text && entry.grayed == (step.control == "disabled")) return step.text;
    }
    return "no such action";
  }
  static std::string Expected(const ReplayStep& step) {
    if (step.control == "line") return ExpectedLine(step).second;
    if (step.control == "text") return ExpectedText(step).second;
    return step.text;
  }

  // The slot of a row's first cell, its stored mark left out.
  static std::string SlotOf(const std::wstring& cell) {
    const std::string text = os::win32::Utf8(cell);
    return text.substr(0, text.find_first_not_of("0123456789"));
  }
  static int ItemOf(const RemoteList& list, int slot) {
    const std::vector<std::wstring> slots = list.Column(win32::ListViewColumn(ListColumn::kSlot));
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (SlotOf(slots[i]) == std::to_string(slot)) return static_cast<int>(i);
    }
    return -1;
  }

  WindowDriver& w_;
  fs::path out_;
  std::deque<std::string> answers_;
};

class Replay : public ::testing::TestWithParam<ReplayCase> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Replay);

TEST_P(Replay, LeavesTheCasesResults) {
  const ReplayCase& c = GetParam();
  const fs::path out = fs::path(Env("DIZ_REPLAY_OUT")) / c.name;
  fs::remove_all(out);
  fs::create_directories(out);
  // The regional settings: the case's decimal mark with a thousands mark
  // unlike it; a case without one runs in the prefix's own locale, which
  // must have its marks apart for the case to tell them apart.
  std::optional<RegionalMarks> marks;
  if (c.separator != '.') {
    const wchar_t decimal[] = {static_cast<wchar_t>(c.separator), 0};
    marks.emplace(decimal, L" ");
  } else if (RegionalMarks::Read(LOCALE_SDECIMAL) != L"." ||
             RegionalMarks::Read(LOCALE_STHOUSAND) != L",") {
    marks.emplace(L".", L",");
  }
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  // Informative: how soon the window shows its first report here.
  std::cout << "first report " << w.report_after().count() << " ms after the start\n";

  CaseReplay replay(w, out);
  for (const ReplayStep& step : c.steps) {
    SCOPED_TRACE(step.verb + " " + step.control + " " + step.text);
    replay.Take(step);
  }
  EXPECT_FALSE(replay.AnswersLeft()) << "an answer was left that no dialog took";
  EXPECT_EQ(replay.checked, replay.boxes.size()) << "a box no step expected";
  EXPECT_EQ(w.Lines().size(), 19u);

  // The focus leaves the last control for an edit of the calculator's
  // window (a spin edit corrects itself); Ctrl+S and Ctrl+P work from there
  // as from anywhere in the window.
  std::vector<Box>& boxes = replay.boxes;
  if (auto box = w.Focus("dd_LabeledEdit")) boxes.push_back(*box);
  EXPECT_TRUE(SaveTo(w, out / "report.txt"));
  if (!Env("DIZ_CUPS_SPOOL").empty()) {
    EXPECT_TRUE(PrintPage(w, out / "page.ps"));
  }
  EXPECT_TRUE(CopyThroughTheMenu(w, out));
  std::string box_lines;
  for (const Box& box : boxes) {
    EXPECT_EQ(box.caption, "diz");
    EXPECT_TRUE(box.has_icon);
    box_lines += box.text + "\n";
  }
  WriteBytes((out / "boxes.txt").string(), box_lines);
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
  for (const char* file : {"DVI.Tex", "diz0.PAS"}) {
    EXPECT_TRUE(fs::exists(dir / file)) << file;
    if (fs::exists(dir / file)) fs::copy_file(dir / file, out / file);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Replay, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

void PrintTo(const ReplayCase& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace diz::testing_support
