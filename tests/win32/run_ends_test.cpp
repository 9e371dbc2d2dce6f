// How a run of diz.exe ends: every way of closing the window, the end of the
// Windows session (and a session that goes on), the fatal start on a short
// DVI.Tex, and the failed save's retry box at the close.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <regex>
#include <string>

#include "catalogue/catalogue_file.h"
#include "platform/win32_text.h"
#include "report/messages.h"
#include "tests/child_process.h"
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_steps.h"

namespace diz::testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

}  // namespace

}  // namespace diz::testing_support
