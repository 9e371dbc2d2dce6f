// diz.exe's window under Wine (or Windows), worked from this test program as
// an operator works it (window_driver.h):
//
//   - the operator's cases (tests/replay/cases.txt, DIZ_REPLAY_CASES), each
//     replayed in a fresh window with its regional marks, its expectations
//     checked, and its results left in DIZ_REPLAY_OUT/NAME: report.txt saved
//     through Ctrl+S and the save dialog, clipboard.txt and clipboard.html
//     read back from the clipboard after the report menu's "Копировать
//     отчет" (opened by the menu key), page.ps, the document Ctrl+P and the
//     print dialog sent to the print queue (DIZ_CUPS_SPOOL), boxes.txt, and
//     DVI.Tex and diz0.PAS after the close; gui_test.sh reads the heading off
//     the page and compares the whole with the reference's results;
//   - the ways of closing, the end of the session, the fatal start, the
//     failed save's retry box, the scales, the tab order, the spin buttons;
//   - the print dialog cancelled, and a printer that fails (DIZ_FAILING_PRINTER);
//   - the catalogue list: opened by F4 and Ctrl+F, its keys, a row picked by
//     Enter and by a double click, the sort by a column's header, the stores
//     followed.
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

// form_design.h ahead of catalogue_list.h. Both declare text constants of the
// same types; MinGW's GCC 12 puts such a constant in a read-only section when
// a constant of its type came before it in the source, in a writable one when
// it came first, and the linker then finds form_design.h's constants twice:
// here and in the driver, which includes form_design.h alone.
#include "handlers/form_design.h"
// (the rest)
#include "catalogue/catalogue_file.h"
#include "catalogue/run_catalogue.h"
#include "handlers/catalogue_list.h"
#include "handlers/report_menu.h"
#include "platform/win32_text.h"
#include "report/messages.h"
#include "tests/replay/replay_cases.h"
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"
#include "text/cp1251.h"
#include "win32/controls.h"

namespace diz::testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::wstring Wide(std::string_view cp1251) {
  return os::win32::Utf16(Cp1251ToUtf8(cp1251));
}

// The window up, with its first report.
::testing::AssertionResult Ready(WindowDriver& w) {
  if (!w.found()) return ::testing::AssertionFailure() << w.failure();
  if (!w.WaitForReport()) return ::testing::AssertionFailure() << "no first report within 30 s";
  return ::testing::AssertionSuccess();
}

// Ready, and a stroke of 170 stored into slot 1 ("Изменения", no box).
::testing::AssertionResult StoredAStroke(WindowDriver& w) {
  if (auto ready = Ready(w); !ready) return ready;
  w.Type("ss_LabeledEdit", L"170");
  if (auto box = w.Click("Button2")) return ::testing::AssertionFailure() << "a box: " << box->text;
  return ::testing::AssertionSuccess();
}

// Slot 1's stroke in the DVI.Tex that a run saved in dir.
double SavedStroke(const TempDir& dir) {
  Catalogue saved;
  ReadCatalogueFile(saved, dir / "DVI.Tex");
  return saved.slot(1).SS;
}

// The user's decimal and thousands marks in the regional settings
// (HKCU\Control Panel\International), set for one scope; a program started
// meanwhile reads them.
class RegionalMarks {
 public:
  RegionalMarks(const wchar_t* decimal, const wchar_t* thousands)
      : decimal_(L"sDecimal", decimal), thousands_(L"sThousand", thousands) {}

  // The marks as a program reads them.
  static std::wstring Read(LCTYPE which) {
    wchar_t mark[8] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, which, mark, 8);
    return mark;
  }

 private:
  class Value {
   public:
    Value(const wchar_t* name, const wchar_t* mark) : name_(name) {
      DWORD size = sizeof old_;
      had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, name_, RRF_RT_REG_SZ, nullptr, old_, &size) ==
             ERROR_SUCCESS;
      Set(mark);
    }
    ~Value() {
      if (had_) {
        Set(old_);
      } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, name_);
      }
    }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

   private:
    void Set(const wchar_t* mark) {
      RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name_, REG_SZ, mark,
                      static_cast<DWORD>((wcslen(mark) + 1) * sizeof(wchar_t)));
    }
    static constexpr const wchar_t* kKey = L"Control Panel\\International";
    const wchar_t* name_;
    wchar_t old_[16] = {};
    bool had_ = false;
  };
  Value decimal_, thousands_;
};

// ---------------------------------------------------------------------------
// The report's ways out, as the operator takes them.

// The print dialog: a dialog of the window's thread, not a box, with a list
// of printers.
bool IsPrintDialog(HWND dialog) {
  return !IsMessageBox(dialog) && FindChild(dialog, L"ComboBox") != nullptr;
}

// The print queue's documents (CUPS keeps each job's in its spool as d*-001).
std::vector<fs::path> SpooledDocuments() {
  std::vector<fs::path> documents;
  const std::string spool = Env("DIZ_CUPS_SPOOL");
  if (spool.empty()) return documents;
  for (const auto& entry : fs::directory_iterator(spool)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name[0] == 'd' && name.ends_with("-001")) {
      documents.push_back(entry.path());
    }
  }
  std::sort(documents.begin(), documents.end());
  return documents;
}

// Ctrl+P, and the print dialog answered: the printer chosen (when given) and
// OK, or Cancel.
::testing::AssertionResult PrintThroughTheDialog(WindowDriver& w, bool print,
                                                 const std::wstring& printer = L"") {
  if (!w.Press({VK_CONTROL, 'P'})) return ::testing::AssertionFailure() << "no foreground window";
  const HWND dialog = w.WaitForDialog(IsPrintDialog);
  if (!dialog) return ::testing::AssertionFailure() << "Ctrl+P opened no print dialog";
  if (!printer.empty()) {
    const HWND list = FindChild(dialog, L"ComboBox");
    if (SendMessageW(list, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(printer.c_str())) == CB_ERR) {
      return ::testing::AssertionFailure() << "the dialog lists no such printer";
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  }
  PressButton(dialog, print ? IDOK : IDCANCEL);
  w.WaitUntilIdle();
  return ::testing::AssertionSuccess();
}

// The document of the print job that Ctrl+P sends, copied to page.
::testing::AssertionResult PrintPage(WindowDriver& w, const fs::path& page) {
  const std::size_t before = SpooledDocuments().size();
  if (auto printed = PrintThroughTheDialog(w, true); !printed) return printed;
  for (int i = 0; i < 3000 && SpooledDocuments().size() == before; ++i) Sleep(10);
  const std::vector<fs::path> documents = SpooledDocuments();
  if (documents.size() != before + 1) {
    return ::testing::AssertionFailure() << "no print job reached the queue";
  }
  fs::copy_file(documents.back(), page, fs::copy_options::overwrite_existing);
  return ::testing::AssertionSuccess();
}

// Ctrl+S, and the save dialog answered with file.
::testing::AssertionResult SaveTo(WindowDriver& w, const fs::path& file) {
  if (!w.Press({VK_CONTROL, 'S'})) return ::testing::AssertionFailure() << "no foreground window";
  const std::wstring title = Wide(kReportSaveTitle);
  const HWND dialog = w.WaitForDialog([&title](HWND d) { return TextOf(d) == title; });
  if (!dialog) return ::testing::AssertionFailure() << "Ctrl+S opened no save dialog";
  const HWND name = FindChild(dialog, L"Edit", Wide(ReportFileName(kReportTextFile.extension)));
  if (!name) return ::testing::AssertionFailure() << "the save dialog proposes no report file";
  const std::wstring path = file.wstring();
  SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG,
                      10000, nullptr);
  PressButton(dialog, IDOK);
  w.WaitUntilIdle();
  for (int i = 0; i < 3000 && !fs::exists(file); ++i) Sleep(10);
  if (!fs::exists(file)) return ::testing::AssertionFailure() << "nothing saved";
  return ::testing::AssertionSuccess();
}

// The menu key in the report, then "Копировать отчет" chosen from the
// keyboard (the third entry from the end); the clipboard's text and the
// fragment of its "HTML Format" left in folder.
::testing::AssertionResult CopyThroughTheMenu(WindowDriver& w, const fs::path& folder) {
  EmptyTheClipboard();
  const DWORD emptied = GetClipboardSequenceNumber();
  w.Focus("Memo1");
  if (!w.Press({VK_APPS})) return ::testing::AssertionFailure() << "no foreground window";
  bool open = false;
  for (int i = 0; i < 3000 && !open; ++i) {
    EnumThreadWindows(
        w.thread(),
        [](HWND hwnd, LPARAM param) -> BOOL {
          wchar_t name[16] = {};
          GetClassNameW(hwnd, name, 16);
          if (lstrcmpW(name, L"#32768") != 0 || !IsWindowVisible(hwnd)) return TRUE;
          *reinterpret_cast<bool*>(param) = true;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&open));
    if (!open) Sleep(10);
  }
  if (!open) return ::testing::AssertionFailure() << "the menu key opened no menu";
  for (WORD key : {VK_UP, VK_UP, VK_UP, VK_RETURN}) {
    if (!w.Press({key})) return ::testing::AssertionFailure() << "the menu went to the back";
  }
  // Read once the window has put its data there: the clipboard's sequence
  // number moves on with each change.
  for (int i = 0; i < 3000 && GetClipboardSequenceNumber() == emptied; ++i) Sleep(10);
  w.WaitUntilIdle();
  const std::wstring text = ClipboardText();
  const std::string html = ClipboardHtml();
  WriteBytes((folder / "clipboard.txt").string(), os::win32::Utf8(text));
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
  WriteBytes((folder / "clipboard.html").string(), html.substr(start, end - start));
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// The operator's cases.

std::vector<ReplayCase> Cases() {
  const std::string table = Env("DIZ_REPLAY_CASES");
  return table.empty() ? std::vector<ReplayCase>{} : ReadReplayCasesFile(table);
}

std::optional<Box> Take(WindowDriver& w, const ReplayStep& step) {
  const std::wstring text = os::win32::Utf16(step.text);
  if (step.verb == "type") return w.Type(step.control, text);
  if (step.verb == "paste") return w.Paste(step.control, text);
  if (step.verb == "click") return w.Click(step.control);
  return w.Key(step.control, step.verb == "up" ? VK_UP : VK_DOWN);
}

// What an expect step finds on the screen, as the step says it.
std::string Shown(const WindowDriver& w, const ReplayStep& step) {
  if (step.control == "line") return w.Line(ExpectedLine(step).first);
  return w.Text(ExpectedText(step).first);
}
std::string Expected(const ReplayStep& step) {
  return step.control == "line" ? ExpectedLine(step).second : ExpectedText(step).second;
}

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

  std::vector<Box> boxes;
  std::size_t checked = 0;
  for (const ReplayStep& step : c.steps) {
    SCOPED_TRACE(step.verb + " " + step.control + " " + step.text);
    if (step.verb != "expect") {
      if (auto box = Take(w, step)) boxes.push_back(*box);
    } else if (step.control != "box") {
      EXPECT_EQ(Shown(w, step), Expected(step));
    } else if (checked < boxes.size()) {
      EXPECT_EQ(boxes[checked++].text, step.text);
    } else {
      ADD_FAILURE() << "no box opened";
    }
  }
  EXPECT_EQ(checked, boxes.size()) << "a box no step expected";
  EXPECT_EQ(w.Lines().size(), 19u);

  // The focus leaves the last control for an edit (a spin edit corrects
  // itself); Ctrl+S and Ctrl+P work from there as from anywhere in the window.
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

// ---------------------------------------------------------------------------
// Printing's other ends.

TEST(Print, CancelledDialogPrintsNothingAndSaysNothing) {
  if (Env("DIZ_CUPS_SPOOL").empty()) GTEST_SKIP() << "no print queue (DIZ_CUPS_SPOOL)";
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  const std::size_t before = SpooledDocuments().size();
  ASSERT_TRUE(PrintThroughTheDialog(w, false));
  EXPECT_EQ(FindBox(w.thread()), nullptr);
  EXPECT_EQ(SpooledDocuments().size(), before);
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

// A printer whose queue takes no jobs: the error box says so with the
// system's reason, and the report stays on screen.
TEST(Print, FailingPrinterShowsTheSystemsReason) {
  const std::string printer = Env("DIZ_FAILING_PRINTER");
  if (printer.empty()) GTEST_SKIP() << "no failing printer (DIZ_FAILING_PRINTER)";
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  const std::vector<std::string> report = w.Lines();
  ASSERT_TRUE(PrintThroughTheDialog(w, true, os::win32::Utf16(printer)));
  const HWND box = w.WaitForDialog(IsMessageBox);
  ASSERT_NE(box, nullptr);
  const Box shown = ReadBox(box);
  const std::string prefix = Cp1251ToUtf8(ReportNotPrinted("x"));
  const std::string expected_start = prefix.substr(0, prefix.size() - 1);  // "…: "
  EXPECT_EQ(shown.text.rfind(expected_start, 0), 0u) << shown.text;
  EXPECT_GT(shown.text.size(), expected_start.size() + 1) << "no reason given";
  EXPECT_EQ(shown.caption, "diz");
  EXPECT_TRUE(shown.has_icon);
  PressButton(box, IDOK);
  EXPECT_EQ(w.Lines(), report);
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

// ---------------------------------------------------------------------------
// The run's ends.

// Every way of closing runs the end steps: DVI.Tex with the stored slot and
// diz0.PAS, exit code 0.
std::string CloseName(const ::testing::TestParamInfo<CloseBy>& info) {
  static const char* const names[] = {"Button", "AltC", "CloseBox", "SystemMenu"};
  return names[static_cast<int>(info.param)];
}

class Closing : public ::testing::TestWithParam<CloseBy> {};

TEST_P(Closing, SavesBothFiles) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(StoredAStroke(w));
  EXPECT_EQ(w.Close(GetParam()), 0);
  EXPECT_EQ(SavedStroke(dir), 170.0);
  Catalogue saved;
  ReadCatalogueFile(saved, dir / "DVI.Tex");
  EXPECT_EQ(saved.slot(2).SS, dvi_.slot(2).SS);
  EXPECT_TRUE(fs::is_regular_file(dir / "diz0.PAS"));
}

INSTANTIATE_TEST_SUITE_P(Ways, Closing,
                         ::testing::Values(CloseBy::kButton, CloseBy::kAltC, CloseBy::kCloseBox,
                                           CloseBy::kSystemMenu),
                         CloseName);

// The end of the Windows session, as Windows tells it the window: asked
// whether the session may end, it agrees; told that the session ends, it
// saves the run's stores and the program ends with 0; told that the session
// goes on after all, nothing ends, and the close saves as usual.
TEST(Session, EndSavesTheStoresAndEndsTheProgram) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(StoredAStroke(w));
  DWORD_PTR agreed = FALSE;
  ASSERT_TRUE(SendMessageTimeoutW(w.window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                  SMTO_ABORTIFHUNG, 10000, &agreed));
  EXPECT_EQ(agreed, static_cast<DWORD_PTR>(TRUE));
  SendMessageTimeoutW(w.window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 30000,
                      nullptr);
  EXPECT_EQ(w.process().Wait(30s), 0);
  EXPECT_EQ(SavedStroke(dir), 170.0);
  EXPECT_TRUE(fs::is_regular_file(dir / "diz0.PAS"));
}

TEST(Session, GoingOnEndsNothing) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(StoredAStroke(w));
  SendMessageTimeoutW(w.window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000,
                      nullptr);
  SendMessageTimeoutW(w.window(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 30000,
                      nullptr);
  w.WaitUntilIdle();
  EXPECT_EQ(w.process().Wait(0ms), -1) << "the program ended";
  EXPECT_TRUE(IsWindow(w.window()));
  EXPECT_FALSE(fs::exists(dir / "DVI.Tex"));
  EXPECT_FALSE(fs::exists(dir / "diz0.PAS"));
  w.Type("grup_SE", L"5");
  EXPECT_EQ(w.Line(1), "100 % Группа № 5");
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
  EXPECT_EQ(SavedStroke(dir), 170.0);
}

TEST(Start, ShortCatalogueGivesTheFatalReportAndLeavesTheFile) {
  TempDir dir;
  const std::string shortened(100, '\x07');
  WriteBytes(dir / "DVI.Tex", shortened);
  ChildProcess child(DIZ_EXE, {}, dir.path().string());
  const HWND box = FindWindowOf(child.pid(), L"Error", 30s);
  ASSERT_NE(box, nullptr);
  const Box shown = ReadBox(box);
  EXPECT_TRUE(std::regex_match(shown.text, std::regex("Runtime error 217 at [0-9A-F]{8}")))
      << shown.text;
  EXPECT_FALSE(shown.has_icon);
  EXPECT_EQ(FindWindowOf(child.pid(), WindowCaption().c_str(), 0ms), nullptr);
  PressButton(box, IDOK);
  EXPECT_EQ(child.Wait(30s), 217);
  EXPECT_EQ(ReadBytes(dir / "DVI.Tex"), shortened);
  EXPECT_FALSE(fs::exists(dir / "diz0.PAS"));
}

// A save that fails at the end offers Retry and Cancel, naming the file and
// the reason; Retry tries the whole save again, Cancel gives the fatal report.
// The failure: a read-only catalogue, which the program reads as absent and
// cannot replace.
class FailingSave : public ::testing::Test {
 protected:
  FailingSave() {
    WriteBytes(dir_ / "DVI.Tex", image_);
    SetFileAttributesW(tex_.c_str(), FILE_ATTRIBUTE_READONLY);
  }
  ~FailingSave() override { Writable(); }
  bool Writable() { return SetFileAttributesW(tex_.c_str(), FILE_ATTRIBUTE_NORMAL); }
  // The box that offers to save again, of the program's run.
  HWND RetryBox(WindowDriver& w) {
    return FindWindowOf(w.process().pid(), os::win32::Utf16(ApplicationTitle("diz.exe")).c_str(),
                        30s);
  }

  TempDir dir_;
  const std::string image_ = std::string(Catalogue::kBytes, '\x01');
  const std::wstring tex_ = os::win32::Utf16(dir_ / "DVI.Tex");
};

TEST_F(FailingSave, OffersRetryThenCancelGivesTheFatalReport) {
  {
    WindowDriver w(DIZ_EXE, {}, dir_.path().string());
    ASSERT_TRUE(Ready(w));
    EXPECT_EQ(w.Line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ K84EF");  // the built-in table
    PostMessageW(w.window(), WM_CLOSE, 0, 0);
    for (int attempt = 0; attempt < 2; ++attempt) {  // Retry while the file stays read-only
      SCOPED_TRACE(attempt);
      const HWND retry = RetryBox(w);
      ASSERT_NE(retry, nullptr);
      const Box asked = ReadBox(retry);
      EXPECT_EQ(asked.text.rfind("DVI.Tex: ", 0), 0u) << asked.text;
      EXPECT_TRUE(asked.has_icon);
      ASSERT_NE(GetDlgItem(retry, IDRETRY), nullptr);
      ASSERT_NE(GetDlgItem(retry, IDCANCEL), nullptr);
      PressButton(retry, attempt == 0 ? IDRETRY : IDCANCEL);
    }
    const HWND box = FindWindowOf(w.process().pid(), L"Error", 30s);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(
        std::regex_match(ReadBox(box).text, std::regex("Runtime error 217 at [0-9A-F]{8}")));
    PressButton(box, IDOK);
    EXPECT_EQ(w.process().Wait(30s), 217);
  }
  Writable();
  EXPECT_EQ(ReadBytes(dir_ / "DVI.Tex"), image_);
}

TEST_F(FailingSave, RetryAfterTheCauseIsGoneSavesAndEndsNormally) {
  WindowDriver w(DIZ_EXE, {}, dir_.path().string());
  ASSERT_TRUE(Ready(w));
  PostMessageW(w.window(), WM_CLOSE, 0, 0);
  const HWND retry = RetryBox(w);
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(Writable());  // the operator's fix
  PressButton(retry, IDRETRY);
  EXPECT_EQ(w.process().Wait(30s), 0);
  // Nothing was stored in the run, so the save keeps the file's own records
  // (the merge with what the file holds now); the export follows the save.
  EXPECT_EQ(ReadBytes(dir_ / "DVI.Tex"), image_);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "diz0.PAS"));
}

// ---------------------------------------------------------------------------
// The form.

// The screen's scale for programs started in one scope (Wine reads it at each
// program's start from HKCU\Control Panel\Desktop, LogPixels).
class ScreenDpi {
 public:
  explicit ScreenDpi(DWORD dpi) {
    DWORD size = sizeof old_;
    had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &old_,
                        &size) == ERROR_SUCCESS;
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  ~ScreenDpi() {
    if (had_) {
      RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &old_, sizeof old_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
    }
  }

 private:
  static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
  DWORD old_ = 0;
  bool had_ = false;
};

// A control's place and size in its window's client area.
RECT PlaceOf(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// At 150 % and 200 % the form's places and sizes grow with the scale; a
// labelled edit's label stands where the design's label box puts it.
class HighDpi : public ::testing::TestWithParam<int> {};

TEST_P(HighDpi, ScalesTheForm) {
  const int dpi = GetParam();
  ScreenDpi scale(static_cast<DWORD>(dpi));
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  for (const FormControl& design : kMaindizForm.controls) {
    // A spin edit's field gives room to its up-down control; the static text
    // takes its text's size.
    if (design.kind == ControlKind::kSpinEdit || design.kind == ControlKind::kStaticText) continue;
    const RECT r = PlaceOf(w.Item(design.name));
    EXPECT_EQ(r.left, Scaled(design.place.left, dpi)) << design.name;
    EXPECT_EQ(r.top, Scaled(design.place.top, dpi)) << design.name;
    EXPECT_EQ(r.right - r.left, Scaled(design.place.width, dpi)) << design.name;
    EXPECT_EQ(r.bottom - r.top, Scaled(design.place.height, dpi)) << design.name;
    if (design.kind != ControlKind::kLabeledEdit) continue;
    // The label is the window created right before its edit.
    const RECT label = PlaceOf(GetWindow(w.Item(design.name), GW_HWNDPREV));
    EXPECT_EQ(label.left, Scaled(design.place.left, dpi)) << design.name;
    EXPECT_EQ(label.bottom, Scaled(design.place.top, dpi) - Scaled(kMaindizForm.label_gap, dpi))
        << design.name;
    EXPECT_GE(label.bottom - label.top, Scaled(kMaindizForm.label_height, dpi)) << design.name;
  }
  for (const char* spin : {"SpinEdit1", "grup_SE"}) {
    const FormControl& design = kMaindizForm.Control(spin);
    const RECT field = PlaceOf(w.Item(spin));
    const RECT arrows = PlaceOf(GetDlgItem(w.window(), win32::UpDownId(*design.chooser)));
    EXPECT_EQ(field.left, Scaled(design.place.left, dpi));
    EXPECT_EQ(field.top, Scaled(design.place.top, dpi));
    EXPECT_EQ(arrows.right, Scaled(design.place.right(), dpi));
    EXPECT_EQ(field.bottom, Scaled(design.place.bottom(), dpi));
  }
  RECT outer{};
  GetWindowRect(w.window(), &outer);
  EXPECT_EQ(outer.right - outer.left, Scaled(kMaindizForm.outer.width, dpi));
  EXPECT_EQ(outer.bottom - outer.top, Scaled(kMaindizForm.outer.height, dpi));
  // The font grows too: Label3, sized to its text, grows with the scale.
  const RECT label = PlaceOf(w.Item("Label3"));
  EXPECT_GT(label.right - label.left, Scaled(60, dpi));
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, HighDpi, ::testing::Values(96, 144, 192));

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

// ---------------------------------------------------------------------------
// The catalogue list.

// Whether holds() comes true within 30 s.
bool Eventually(const std::function<bool()>& holds) {
  for (int i = 0; i < 3000; ++i) {
    if (holds()) return true;
    Sleep(10);
  }
  return holds();
}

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

void PrintTo(const ReplayCase& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace diz::testing_support
