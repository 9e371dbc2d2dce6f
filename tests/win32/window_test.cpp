// diz.exe's window under Wine (or Windows), worked from this test program
// through window messages as an operator works it (window_driver.h): the
// handlers' results in the report and the edits, the error box, the edits'
// and spin edits' rules, the decimal separator of the regional settings, the
// end steps by each way of closing, the fatal start. A replay of operator
// steps is compared byte for byte with the files the Qt window writes after the
// same steps, when the test script hands over that window's files
// (DIZ_REPLAY_DIR).
#include <gtest/gtest.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

#include "catalogue/catalogue_file.h"
#include "handlers/form_design.h"
#include "platform/win32_text.h"
#include "report/messages.h"
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"

namespace diz::testing_support {
namespace {

using win32::Control;

// A step of the operator's: what is done to which control, with which text.
enum class Do { kType, kSetText, kPaste, kClick, kUp, kDown };
struct Step {
  Do what;
  Control control;
  std::wstring text;
};

struct WindowCase {
  const char* name;
  const wchar_t* separator;  // the regional settings' decimal mark during the run
  std::vector<Step> steps;
  std::map<int, std::string> lines;      // report line number -> text
  std::map<Control, std::string> texts;  // control -> text
  std::vector<Box> boxes;                // the boxes the steps opened, in order
  friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
};

std::optional<Box> Take(WindowDriver& w, const Step& s) {
  switch (s.what) {
    case Do::kType:
      return w.Type(s.control, s.text);
    case Do::kSetText:
      return w.SetText(s.control, s.text);
    case Do::kPaste:
      return w.Paste(s.control, s.text);
    case Do::kClick:
      return w.Click(s.control);
    case Do::kUp:
    case Do::kDown:
      return w.Arrow(s.control, s.what == Do::kUp);
  }
  return std::nullopt;
}

// The user's decimal mark in the regional settings (HKCU\Control Panel\International),
// set for one scope; a program started meanwhile reads it.
class RegionalSeparator {
 public:
  explicit RegionalSeparator(const wchar_t* mark) {
    if (!mark) return;
    DWORD size = sizeof old_;
    had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"sDecimal", RRF_RT_REG_SZ, nullptr, old_,
                        &size) == ERROR_SUCCESS;
    set_ = Set(mark);
  }
  ~RegionalSeparator() {
    if (!set_) return;
    if (had_) {
      Set(old_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"sDecimal");
    }
  }

 private:
  static bool Set(const wchar_t* mark) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"sDecimal", REG_SZ, mark,
                           static_cast<DWORD>((wcslen(mark) + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
  }
  static constexpr const wchar_t* kKey = L"Control Panel\\International";
  wchar_t old_[16] = {};
  bool had_ = false;
  bool set_ = false;
};

const std::vector<WindowCase>& WindowCases() {
  static const std::vector<WindowCase> cases = {
      {"FirstReportIsSlot1AtLoad0",
       nullptr,
       {},
       {{1, "50 % Группа № 1"},
        {2, "НАЗВАНИЕ ДВИГАТЕЛЯ K84EF"},
        {3, " "},
        {4, "Число оборотов в мин 121"},
        {8, "Вид материала(0- чугун,1-сулумин)0"},
        {10, " "},
        {11, "радиус кривошипа 90"},
        {12, "растояние между цилиндрами 126"},
        {13, "длина шатуна 360"},
        {17, "постоянная времени двигателя 0"},
        {18, "коэффициент саморегулирования двигателя 0"},
        {19, "коэффициент нагрузки двигателя 0"}},
       {{Control::Label3, "50 % Группа № 1"},
        {Control::nn_LabeledEdit, "121"},
        {Control::kvt_LabeledEdit, "2750"},
        {Control::dd_LabeledEdit, "84"},
        {Control::ss_LabeledEdit, "180"},
        {Control::mat_LabeledEdit, "0"},
        {Control::pol_LabeledEdit, "1"},
        {Control::nazv_LabeledEdit, "K84EF"},
        {Control::SpinEdit1, "1"},
        {Control::grup_SE, "1"}},
       {}},
      {"Slot6ThenZeroCalculationGives200And5",
       nullptr,
       {{Do::kType, Control::SpinEdit1, L"6"}, {Do::kClick, Control::Button1, L""}},
       {{2, "НАЗВАНИЕ ДВИГАТЕЛЯ RND90"},
        {16, "постоянная времени судна 200"},
        {17, "постоянная времени двигателя 5"}},
       {},
       {}},
      {"GroupArrowsApplyTheGroupAndStopAtTheMaximum",
       nullptr,
       {{Do::kUp, Control::grup_SE, L""},
        {Do::kUp, Control::grup_SE, L""},
        {Do::kUp, Control::grup_SE, L""},
        {Do::kUp, Control::grup_SE, L""},
        {Do::kUp, Control::grup_SE, L""},
        {Do::kUp, Control::grup_SE, L""}},
       {{1, "40 % Группа № 6"}},
       {{Control::grup_SE, "6"}, {Control::Label3, "40 % Группа № 6"}},
       {}},
      {"TypedGroupAppliesItsLoad",
       nullptr,
       {{Do::kType, Control::grup_SE, L"5"}},
       {{1, "100 % Группа № 5"}},
       {{Control::Label3, "100 % Группа № 5"}},
       {}},
      {"TypedStrokeIsStoredAndComesBackWithItsSlot",
       nullptr,
       {{Do::kType, Control::ss_LabeledEdit, L"170"},
        {Do::kClick, Control::Button2, L""},
        {Do::kType, Control::SpinEdit1, L"2"},
        {Do::kUp, Control::SpinEdit1, L""},
        {Do::kDown, Control::SpinEdit1, L""},
        {Do::kDown, Control::SpinEdit1, L""}},
       {{7, "Ход поршня(см) 170"}},
       {{Control::ss_LabeledEdit, "170"}, {Control::SpinEdit1, "1"}},
       {}},
      {"IntegerThatDoesNotConvertShowsTheErrorBox",
       nullptr,
       {{Do::kType, Control::mat_LabeledEdit, L"abc"}, {Do::kClick, Control::Button2, L""}},
       {{8, "Вид материала(0- чугун,1-сулумин)0"}},
       {{Control::mat_LabeledEdit, "abc"}},
       {{"diz", "'abc' is not a valid integer value.", true}}},
      {"MultiLineTextKeepsItsFirstLine",
       nullptr,
       {{Do::kPaste, Control::nazv_LabeledEdit, L"AB\r\nCD"},
        {Do::kSetText, Control::kvt_LabeledEdit, L"12\n34"},
        {Do::kClick, Control::Button2, L""}},
       {{2, "НАЗВАНИЕ ДВИГАТЕЛЯ AB"}, {5, "Мощность (КВТ на цилиндр) 12"}},
       {{Control::nazv_LabeledEdit, "AB"}, {Control::kvt_LabeledEdit, "12"}},
       {}},
      {"CommaFromTheRegionalSettings",
       L",",
       {{Do::kType, Control::dd_LabeledEdit, L"84,5"}, {Do::kClick, Control::Button2, L""}},
       {{6, "Диаметр (см) 84,5"}},
       {{Control::dd_LabeledEdit, "84,5"}},
       {}},
  };
  return cases;
}

class Window : public ::testing::TestWithParam<WindowCase> {};

TEST_P(Window, ShowsWhatTheHandlersGive) {
  const WindowCase& c = GetParam();
  RegionalSeparator separator(c.separator);
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(w.found()) << w.failure();
  ASSERT_TRUE(w.WaitForReport());
  // Informative: how soon the window shows its first report here.
  std::cout << "first report " << w.report_after().count() << " ms after the start\n";
  RecordProperty("first_report_ms", static_cast<int>(w.report_after().count()));
  std::vector<Box> boxes;
  for (const Step& s : c.steps) {
    if (auto box = Take(w, s)) boxes.push_back(*box);
  }
  EXPECT_EQ(w.Lines().size(), 19u);
  for (const auto& [n, text] : c.lines) EXPECT_EQ(w.Line(n), text) << "line " << n;
  for (const auto& [control, text] : c.texts) {
    EXPECT_EQ(w.Text(control), text) << "control " << static_cast<int>(control);
  }
  EXPECT_EQ(boxes, c.boxes);
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Window, ::testing::ValuesIn(WindowCases()),
                         [](const auto& info) { return std::string(info.param.name); });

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
  ASSERT_TRUE(w.found()) << w.failure();
  ASSERT_TRUE(w.WaitForReport());
  w.Type(Control::ss_LabeledEdit, L"170");
  EXPECT_EQ(w.Click(Control::Button2), std::nullopt);
  EXPECT_EQ(w.Close(GetParam()), 0);
  Catalogue saved;
  ReadCatalogueFile(saved, dir / "DVI.Tex");
  EXPECT_EQ(saved.slot(1).SS, 170.0);
  EXPECT_EQ(saved.slot(2).SS, dvi_.slot(2).SS);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "diz0.PAS"));
}

INSTANTIATE_TEST_SUITE_P(Ways, Closing,
                         ::testing::Values(CloseBy::kButton, CloseBy::kAltC, CloseBy::kCloseBox,
                                           CloseBy::kSystemMenu),
                         CloseName);

TEST(Start, ShortCatalogueGivesTheFatalReportAndLeavesTheFile) {
  TempDir dir;
  const std::string shortened(100, '\x07');
  WriteBytes(dir / "DVI.Tex", shortened);
  ChildProcess child(DIZ_EXE, {}, dir.path().string());
  const HWND box = FindWindowOf(child.pid(), L"Error", std::chrono::seconds(30));
  ASSERT_NE(box, nullptr);
  const Box shown = ReadBox(box);
  EXPECT_TRUE(std::regex_match(shown.text, std::regex("Runtime error 217 at [0-9A-F]{8}")))
      << shown.text;
  EXPECT_FALSE(shown.has_icon);
  EXPECT_EQ(FindWindowOf(child.pid(), WindowCaption().c_str(), std::chrono::milliseconds(0)),
            nullptr);
  SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(child.Wait(std::chrono::seconds(30)), 217);
  EXPECT_EQ(ReadBytes(dir / "DVI.Tex"), shortened);
  EXPECT_FALSE(std::filesystem::exists(dir / "diz0.PAS"));
}

// A save that fails at the end offers Retry and Cancel, naming the file and
// the reason; Retry tries the whole save again, Cancel gives the fatal report.
TEST(End, FailingSaveOffersRetryThenCancelGivesTheFatalReport) {
  TempDir dir;
  // A read-only catalogue is read as absent and cannot be replaced.
  const std::string image(Catalogue::kBytes, '\x01');
  WriteBytes(dir / "DVI.Tex", image);
  const std::wstring tex = os::win32::Utf16(dir / "DVI.Tex");
  ASSERT_TRUE(SetFileAttributesW(tex.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::wstring title = os::win32::Utf16(ApplicationTitle("diz.exe"));
  {
    WindowDriver w(DIZ_EXE, {}, dir.path().string());
    ASSERT_TRUE(w.found()) << w.failure();
    ASSERT_TRUE(w.WaitForReport());
    EXPECT_EQ(w.Line(2), "НАЗВАНИЕ ДВИГАТЕЛЯ K84EF");  // the built-in table
    PostMessageW(w.window(), WM_CLOSE, 0, 0);
    for (int attempt = 0; attempt < 2; ++attempt) {  // Retry while the file stays read-only
      SCOPED_TRACE(attempt);
      const HWND retry = FindWindowOf(w.process().pid(), title.c_str(), std::chrono::seconds(30));
      ASSERT_NE(retry, nullptr);
      const Box asked = ReadBox(retry);
      EXPECT_EQ(asked.text.rfind("DVI.Tex: ", 0), 0u) << asked.text;
      EXPECT_TRUE(asked.has_icon);
      ASSERT_NE(GetDlgItem(retry, IDRETRY), nullptr);
      ASSERT_NE(GetDlgItem(retry, IDCANCEL), nullptr);
      SendMessageW(GetDlgItem(retry, attempt == 0 ? IDRETRY : IDCANCEL), BM_CLICK, 0, 0);
    }
    const HWND box = FindWindowOf(w.process().pid(), L"Error", std::chrono::seconds(30));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(
        std::regex_match(ReadBox(box).text, std::regex("Runtime error 217 at [0-9A-F]{8}")));
    SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(w.process().Wait(std::chrono::seconds(30)), 217);
  }
  SetFileAttributesW(tex.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(dir / "DVI.Tex"), image);
}

TEST(End, RetryAfterTheCauseIsGoneSavesAndEndsNormally) {
  TempDir dir;
  const std::string image(Catalogue::kBytes, '\x01');
  WriteBytes(dir / "DVI.Tex", image);
  const std::wstring tex = os::win32::Utf16(dir / "DVI.Tex");
  ASSERT_TRUE(SetFileAttributesW(tex.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::wstring title = os::win32::Utf16(ApplicationTitle("diz.exe"));
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(w.found()) << w.failure();
  ASSERT_TRUE(w.WaitForReport());
  PostMessageW(w.window(), WM_CLOSE, 0, 0);
  const HWND retry = FindWindowOf(w.process().pid(), title.c_str(), std::chrono::seconds(30));
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(SetFileAttributesW(tex.c_str(), FILE_ATTRIBUTE_NORMAL));  // the operator's fix
  SendMessageW(GetDlgItem(retry, IDRETRY), BM_CLICK, 0, 0);
  EXPECT_EQ(w.process().Wait(std::chrono::seconds(30)), 0);
  // Nothing was stored in the run, so the save keeps the file's own records
  // (the merge with what the file holds now); the export follows the save.
  EXPECT_EQ(ReadBytes(dir / "DVI.Tex"), image);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "diz0.PAS"));
}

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

// At 150 % and 200 % the form's places and sizes grow with the scale.
class HighDpi : public ::testing::TestWithParam<int> {};

TEST_P(HighDpi, ScalesTheForm) {
  const int dpi = GetParam();
  ScreenDpi scale(static_cast<DWORD>(dpi));
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(w.found()) << w.failure();
  ASSERT_TRUE(w.WaitForReport());
  auto scaled = [dpi](int v) { return MulDiv(v, dpi, 96); };
  for (std::size_t i = 0; i < kMaindizForm.controls.size(); ++i) {
    const FormControl& design = kMaindizForm.controls[i];
    // A spin edit's field gives room to its up-down control; the static text
    // takes its text's size.
    if (design.kind == ControlKind::kSpinEdit || design.kind == ControlKind::kStaticText) continue;
    const RECT r = PlaceOf(w.Item(static_cast<Control>(i)));
    EXPECT_EQ(r.left, scaled(design.place.left)) << design.name;
    EXPECT_EQ(r.top, scaled(design.place.top)) << design.name;
    EXPECT_EQ(r.right - r.left, scaled(design.place.width)) << design.name;
    EXPECT_EQ(r.bottom - r.top, scaled(design.place.height)) << design.name;
  }
  for (Control spin : {Control::SpinEdit1, Control::grup_SE}) {
    const Place design = DesignOf(spin).place;
    const RECT field = PlaceOf(w.Item(spin));
    const RECT arrows = PlaceOf(GetDlgItem(w.window(), win32::UpDownId(spin)));
    EXPECT_EQ(field.left, scaled(design.left));
    EXPECT_EQ(field.top, scaled(design.top));
    EXPECT_EQ(arrows.right, scaled(design.right()));
    EXPECT_EQ(field.bottom, scaled(design.bottom()));
  }
  RECT outer{};
  GetWindowRect(w.window(), &outer);
  EXPECT_EQ(outer.right - outer.left, scaled(kMaindizForm.outer.width));
  EXPECT_EQ(outer.bottom - outer.top, scaled(kMaindizForm.outer.height));
  // The font grows too: Label3, sized to its text, grows with the scale.
  const RECT label = PlaceOf(w.Item(Control::Label3));
  EXPECT_GT(label.right - label.left, scaled(60));
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, HighDpi, ::testing::Values(96, 144, 192));

// Tab goes through the controls in the design's tab order, from the memo,
// which has the focus first.
TEST(Form, TabOrderIsTheDesigns) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(w.found()) << w.failure();
  ASSERT_TRUE(w.WaitForReport());
  std::vector<std::pair<int, std::string_view>> expected;
  for (const FormControl& c : kMaindizForm.controls) {
    if (c.tab_order != kNoTabStop) expected.emplace_back(c.tab_order, c.name);
  }
  std::sort(expected.begin(), expected.end());
  std::vector<std::string_view> names;
  HWND at = w.Item(Control::Memo1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int index = GetDlgCtrlID(at) - win32::kFirstControlId;
    ASSERT_TRUE(index >= 0 && index < static_cast<int>(kMaindizForm.controls.size()));
    names.push_back(kMaindizForm.controls[static_cast<std::size_t>(index)].name);
    at = GetNextDlgTabItem(w.window(), at, FALSE);
  }
  std::vector<std::string_view> expected_names;
  for (const auto& [order, name] : expected) expected_names.push_back(name);
  EXPECT_EQ(names, expected_names);
  EXPECT_EQ(at, w.Item(Control::Memo1));  // and round again
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

// The report memo's menu command "Копировать отчет": the 19 lines on the clipboard.
TEST(ReportMenu, CopyReportPutsTheWholeReportOnTheClipboard) {
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(w.found()) << w.failure();
  ASSERT_TRUE(w.WaitForReport());
  const HWND window = w.window();
  EXPECT_EQ(w.Act([window] { SendMessageW(window, WM_COMMAND, win32::kCopyReportCommand, 0); }),
            std::nullopt);
  std::wstring copied;
  ASSERT_TRUE(OpenClipboard(nullptr));
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    copied = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  EXPECT_EQ(os::win32::Utf8(copied), w.Text(Control::Memo1));
  EXPECT_EQ(w.Lines().size(), 19u);
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

// The controls a replay names, by their names in the window.
const std::map<std::string, Control>& ControlsByName() {
  static const std::map<std::string, Control> names = {
      {"nn_LabeledEdit", Control::nn_LabeledEdit},
      {"kvt_LabeledEdit", Control::kvt_LabeledEdit},
      {"dd_LabeledEdit", Control::dd_LabeledEdit},
      {"ss_LabeledEdit", Control::ss_LabeledEdit},
      {"mat_LabeledEdit", Control::mat_LabeledEdit},
      {"pol_LabeledEdit", Control::pol_LabeledEdit},
      {"nazv_LabeledEdit", Control::nazv_LabeledEdit},
      {"SpinEdit1", Control::SpinEdit1},
      {"grup_SE", Control::grup_SE},
      {"Button1", Control::Button1},
      {"Button2", Control::Button2}};
  return names;
}

std::vector<std::string> BoxLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("box: ", 0) == 0) lines.push_back(line.substr(5));
  }
  return lines;
}

// The steps of DIZ_REPLAY_DIR/steps.txt ("type CONTROL TEXT", "click
// CONTROL", UTF-8, as tests/qt/window_replay reads them) taken in this window;
// its DVI.Tex and diz0.PAS then equal, byte for byte, the ones the test
// script put beside the steps, and its boxes the ones listed in boxes.txt.
TEST(Replay, WritesTheFilesOfTheSameStepsInTheOtherWindow) {
  const char* folder = std::getenv("DIZ_REPLAY_DIR");
  if (!folder || !*folder) GTEST_SKIP() << "no files of the other window (DIZ_REPLAY_DIR)";
  const std::filesystem::path reference = folder;
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(w.found()) << w.failure();
  ASSERT_TRUE(w.WaitForReport());
  std::vector<std::string> boxes;
  std::istringstream steps(ReadBytes((reference / "steps.txt").string()));
  for (std::string line; std::getline(steps, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t verb_end = line.find(' ');
    const std::string verb = line.substr(0, verb_end);
    const std::size_t control_end = line.find(' ', verb_end + 1);
    const std::string name = line.substr(verb_end + 1, control_end - verb_end - 1);
    const std::string text = control_end == std::string::npos ? "" : line.substr(control_end + 1);
    ASSERT_TRUE(ControlsByName().count(name)) << line;
    const Control control = ControlsByName().at(name);
    std::optional<Box> box;
    if (verb == "type") {
      box = w.Type(control, os::win32::Utf16(text));
    } else {
      ASSERT_EQ(verb, "click") << line;
      box = w.Click(control);
    }
    if (box) boxes.push_back(box->text);
  }
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
  EXPECT_EQ(boxes, BoxLines(ReadBytes((reference / "boxes.txt").string())));
  EXPECT_EQ(ReadBytes(dir / "DVI.Tex"), ReadBytes((reference / "DVI.Tex").string()));
  EXPECT_EQ(ReadBytes(dir / "diz0.PAS"), ReadBytes((reference / "diz0.PAS").string()));
}

// The known folder id of this user, as a path.
std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
  CoTaskMemFree(path);
  return result;
}

struct Shortcut {
  std::wstring target, arguments, folder;
};

// A .lnk file's target, arguments and working folder, read through the shell.
std::optional<Shortcut> ReadShortcut(const std::filesystem::path& lnk) {
  std::optional<Shortcut> result;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return result;
  }
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ))) {
      wchar_t target[MAX_PATH] = {}, arguments[1024] = {}, folder[MAX_PATH] = {};
      link->GetPath(target, MAX_PATH, nullptr, 0);
      link->GetArguments(arguments, 1024);
      link->GetWorkingDirectory(folder, MAX_PATH);
      result = Shortcut{target, arguments, folder};
    }
    file->Release();
  }
  link->Release();
  return result;
}

std::wstring UninstallValue(const wchar_t* name) {
  wchar_t value[512] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER,
                   L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\dizel", name,
                   RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return L"";
  }
  return value;
}

// Waits until path is gone; false after 30 s.
bool Disappears(const std::filesystem::path& path) {
  for (int i = 0; i < 3000 && std::filesystem::exists(path); ++i) Sleep(10);
  return !std::filesystem::exists(path);
}

// The installer (DIZ_SETUP) in this Wine prefix: a silent per-user install,
// the program started as its shortcut starts it, a silent uninstall.
TEST(Installer, InstallsRunsFromTheShortcutAndUninstallsKeepingTheCatalogue) {
  const char* setup = std::getenv("DIZ_SETUP");
  if (!setup || !*setup) GTEST_SKIP() << "no installer (DIZ_SETUP)";
  ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
  const std::filesystem::path folder = KnownFolder(FOLDERID_LocalAppData) / "Programs" / "dizel";
  const std::filesystem::path lnk =
      KnownFolder(FOLDERID_Programs) / L"Расчет времени судового дизеля.lnk";
  const std::filesystem::path data = KnownFolder(FOLDERID_RoamingAppData) / "dizel";
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);

  TempDir dir;
  EXPECT_EQ(
      RunProgram(setup, {"/S"}, dir.path().string(), dir / "err.txt", std::chrono::seconds(60))
          .code,
      0);
  for (const char* file : {"diz.exe", "diztable.exe", "readme.txt", "uninstall.exe"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
  }
  const std::optional<Shortcut> shortcut = ReadShortcut(lnk);
  ASSERT_TRUE(shortcut) << "no shortcut " << lnk.string();
  EXPECT_TRUE(std::filesystem::equivalent(shortcut->target, folder / "diz.exe"));
  EXPECT_EQ(shortcut->arguments, L"--user-data");
  EXPECT_EQ(UninstallValue(L"DisplayName"), L"Расчет времени судового дизеля");
  EXPECT_EQ(UninstallValue(L"DisplayVersion"), os::win32::Utf16(DIZ_VERSION));
  EXPECT_FALSE(UninstallValue(L"Publisher").empty());
  EXPECT_EQ(UninstallValue(L"DisplayIcon"), (folder / "diz.exe").wstring() + L",0");
  EXPECT_NE(UninstallValue(L"UninstallString").find(L"uninstall.exe"), std::wstring::npos);

  {
    WindowDriver w(os::win32::Utf8(shortcut->target), {os::win32::Utf8(shortcut->arguments)},
                   os::win32::Utf8(shortcut->folder.empty() ? folder.wstring() : shortcut->folder));
    ASSERT_TRUE(w.found()) << w.failure();
    ASSERT_TRUE(w.WaitForReport());
    w.Type(Control::ss_LabeledEdit, L"170");
    EXPECT_EQ(w.Click(Control::Button2), std::nullopt);
    EXPECT_EQ(w.Close(CloseBy::kButton), 0);
  }
  Catalogue saved;
  ReadCatalogueFile(saved, (data / "DVI.Tex").string());
  EXPECT_EQ(saved.slot(1).SS, 170.0);
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "diz0.PAS"));
  EXPECT_FALSE(std::filesystem::exists(folder / "DVI.Tex"));

  EXPECT_EQ(RunProgram((folder / "uninstall.exe").string(), {"/S"}, dir.path().string(),
                       dir / "err.txt", std::chrono::seconds(60))
                .code,
            0);
  EXPECT_TRUE(Disappears(folder));
  EXPECT_FALSE(std::filesystem::exists(lnk));
  EXPECT_EQ(UninstallValue(L"DisplayName"), L"");
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "DVI.Tex"));
  CoUninitialize();
}

}  // namespace
}  // namespace diz::testing_support
