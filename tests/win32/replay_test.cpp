// The operator's cases (tests/replay/cases.txt, DIZ_REPLAY_CASES) in diz.exe's
// window under Wine (or Windows), worked as an operator works it
// (window_driver.h): each case replayed in a fresh window with its regional
// marks, its expectations checked, and its results left in
// DIZ_REPLAY_OUT/NAME: report.txt saved through Ctrl+S and the save dialog,
// clipboard.txt and clipboard.html read back from the clipboard after the
// report menu's "Копировать отчет" (opened by the menu key), page.ps, the
// document Ctrl+P and the print dialog sent to the print queue
// (DIZ_CUPS_SPOOL), boxes.txt, and DVI.Tex and diz0.PAS after the close;
// gui_test.sh reads the heading off the page and compares the whole with the
// reference's results.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <iostream>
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
#include "handlers/report_menu.h"
#include "platform/win32_text.h"
#include "tests/replay/replay_cases.h"
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_steps.h"

namespace diz::testing_support {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

void PrintTo(const ReplayCase& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace diz::testing_support
