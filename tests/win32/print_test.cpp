// Printing from diz.exe's window besides the operator's cases (which print
// each case's page: replay_test.cpp): the print dialog cancelled, and a
// printer whose queue takes no jobs (DIZ_FAILING_PRINTER).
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
#include "text/cp1251.h"

namespace diz::testing_support {
namespace {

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

}  // namespace

}  // namespace diz::testing_support
