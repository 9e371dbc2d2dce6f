// The report's ways out as every front end offers them.
#include "handlers/report_menu.h"

#include <gtest/gtest.h>

#include "text/cp1251.h"

namespace diz {
namespace {

// Fixes the report menu's texts and Ctrl keys, the proposed file name and the failure messages,
// compared in UTF-8, and then the rule that picks PDF by a file name's ending.
TEST(ReportMenu, HeaderExampleHolds) {
  // Read by index, so the position of the save entry is fixed as well.
  EXPECT_EQ(Cp1251ToUtf8(kReportMenu[1].text), "Сохранить отчет…");
  EXPECT_EQ(kReportMenu[1].ctrl_key, 'S');
  EXPECT_EQ(Cp1251ToUtf8(ReportMenuEntryOf(ReportAction::kPrint).text), "Печать…");
  EXPECT_EQ(ReportMenuEntryOf(ReportAction::kPrint).ctrl_key, 'P');
  EXPECT_EQ(Cp1251ToUtf8(ReportMenuEntryOf(ReportAction::kCopy).text), "Копировать отчет");
  EXPECT_EQ(Cp1251ToUtf8(ReportFileName(".txt")), "Отчет.txt");
  EXPECT_EQ(Cp1251ToUtf8(ReportNotSaved("/tmp/r.txt: open: Permission denied")),
            "Не удалось записать отчет: /tmp/r.txt: open: Permission denied");
  EXPECT_EQ(Cp1251ToUtf8(ReportNotPrinted()), "Не удалось напечатать отчет");
}

TEST(ReportMenu, PdfByTheNamesEnding) {
  // Letter case does not matter, and the bare ending is enough.
  for (const char* pdf : {"r.pdf", "R.PDF", "/a.b/x.Pdf", ".pdf"})
    EXPECT_TRUE(WantsPdf(pdf)) << pdf;
  // The dot is required and the ending must come last.
  for (const char* text : {"r.txt", "pdf", "r.pdf.txt", "rpdf", ""}) {
    EXPECT_FALSE(WantsPdf(text)) << text;
  }
}

}  // namespace
}  // namespace diz
