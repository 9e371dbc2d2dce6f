// The report leaving the window: saved as PDF and as text, printed (through a
// printer writing PDF; tests/qt/print_test.cpp prints through a real queue)
// and copied. The PDFs are read back with poppler's pdftotext, pdffonts and
// pdfinfo; without them those checks are skipped.
#include "qt/report_output.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTest>

#include "handlers/report_menu.h"
#include "qt/maindiz.h"
#include "qt/qt_text.h"
#include "tests/qt/shown_window.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

using testing_support::PageLines;
using testing_support::PdfLines;
using testing_support::WithSheetsDate;

bool HavePoppler() {
  for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
  }
  return true;
}

class ReportOutput : public testing_support::ShownWindow {
 protected:
  QString File(const char* name) const {
    return QString::fromStdString((dir.path() / name).string());
  }

  testing_support::TempDir dir;
};

// Every way out gives the report on screen, through the core's texts:
// computed with either separator, with a name beyond Latin-1, and after a
// failed "Изменения" whose error box left the last report on screen.
TEST_F(ReportOutput, EveryWayOutGivesTheReportOnScreen) {
  const bool poppler = HavePoppler();
  for (const ReportCase& c : ReportCases()) {
    SCOPED_TRACE(c.what);
    const QStringList report = ShowReportOf(c);
    const ReportSheet sheet = form->ShownReportSheet().value();
    QStringList sheet_lines;
    for (const std::string& line : sheet.lines) sheet_lines << ToQt(line);
    EXPECT_EQ(sheet_lines, report);
    EXPECT_EQ(sheet.slot, 6);
    EXPECT_EQ(sheet.group, 2);
    EXPECT_EQ(sheet.catalogue, "DVI.Tex");

    // Copy: the lines as text, and the sheet as an HTML table.
    form->CopyReport();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text(), ToQt(ReportClipboardText(sheet.lines)));
    EXPECT_TRUE(copied->text().endsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(copied->hasHtml());
    EXPECT_EQ(copied->html().section(QStringLiteral("</p>"), 2),
              QString::fromStdString(ReportHtml(sheet)).section(QStringLiteral("</p>"), 2))
        << "the table, below the heading's date";

    // Text: the lines in UTF-8, each ended by CR LF.
    ASSERT_TRUE(form->SaveReportTo(File("report.txt")));
    EXPECT_EQ(testing_support::ReadBytes(dir / "report.txt"), ReportText(sheet.lines));

    // PDF, saved and printed: the heading, the lines in order, the footer.
    ASSERT_TRUE(form->SaveReportTo(File("report.PDF")));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File("printed.pdf"));
    ASSERT_TRUE(form->PrintReportOn(printer));
    if (!poppler) continue;
    for (const char* pdf : {"report.PDF", "printed.pdf"}) {
      SCOPED_TRACE(pdf);
      EXPECT_EQ(WithSheetsDate(PdfLines(File(pdf)), sheet), PageLines(sheet));
      const QString fonts = testing_support::Output(QStringLiteral("pdffonts"), {File(pdf)});
      const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
      ASSERT_FALSE(rows.isEmpty()) << fonts.toStdString();
      for (const QString& row : rows) {
        // name type encoding emb sub uni object ID: emb is "yes".
        const QStringList columns = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 7) << row.toStdString();
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << row.toStdString();
      }
      EXPECT_TRUE(testing_support::Output(QStringLiteral("pdfinfo"), {File(pdf)})
                      .contains(QStringLiteral("(A4)")));
    }
  }
  if (!poppler) GTEST_SKIP() << "poppler-utils missing: the PDFs were not read back";
}

// A file that cannot be written is named in the error box with the system's
// reason; of either kind.
TEST_F(ReportOutput, AFileThatCannotBeWrittenShowsTheBox) {
  for (const char* name : {"missing/report.pdf", "missing/report.txt"}) {
    EXPECT_FALSE(form->SaveReportTo(File(name)));
  }
  ASSERT_EQ(boxes.size(), 2u);
  const QString reason = QStringLiteral(": create: No such file or directory.");
  EXPECT_EQ(boxes[0].text, ToQt(ReportNotSaved(FromQt(File("missing/report.pdf")))) + reason);
  EXPECT_EQ(boxes[1].text, ToQt(ReportNotSaved(FromQt(File("missing/report.txt")))) + reason);
}

// The memo's menu, opened from the keyboard's menu key, holds the edit's own
// entries and then the report's, in the core's order; "Копировать отчет" copies.
TEST_F(ReportOutput, TheMemosMenuOffersTheReport) {
  QGuiApplication::clipboard()->clear();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          form->Memo1->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(form->Memo1->viewport(), &event);
  QMenu* menu = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
      5000));
  const QList<QAction*> actions = menu->actions();
  ASSERT_GT(actions.size(), static_cast<qsizetype>(kReportMenu.size()));
  const QList<QAction*> report = actions.mid(actions.size() - kReportMenu.size());
  for (std::size_t i = 0; i < kReportMenu.size(); ++i) {
    EXPECT_EQ(report[i]->text(), ToQt(kReportMenu[i].text));
  }
  EXPECT_EQ(report[0]->text(), QStringLiteral("Копировать отчет"));
  report[0]->trigger();
  menu->close();
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            ToQt(ReportClipboardText(form->ShownReportSheet()->lines)));
}

}  // namespace
}  // namespace diz
