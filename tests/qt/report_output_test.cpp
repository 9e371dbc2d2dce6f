// The report's way out with Qt's own means (qt/report_output.h): the page that
// QPdfWriter and QPrinter get, painted as the sheet's one layout says
// (kSheetLayout: the margins, the sizes of the title, the heading, the body
// and the footer, the gap, body lines wrapping at their blanks, the footer
// above the bottom margin; A4 or Letter as the regional settings measure),
// read back from the PDF with poppler's pdftotext (-bbox for the words'
// boxes), pdffonts and pdfinfo; the clipboard's text and HTML; Memo1's menu.
// What leaves when, under which name, the file's writing and its failures are
// the core's and the replay's (window_replay). Without poppler-utils the PDFs'
// checks are skipped.
#include "qt/report_output.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <map>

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

class WayOut : public testing_support::ShownWindow {
 protected:
  QString File(const char* name) const {
    return QString::fromStdString((dir.path() / name).string());
  }

  testing_support::TempDir dir;
};

// A word of a PDF page as pdftotext -bbox gives it, in points from the
// page's top-left corner.
struct Word {
  QString text;
  double left, top, right, bottom;
  double height() const { return bottom - top; }
};

struct Page {
  double width = 0, height = 0;
  std::vector<std::vector<Word>> lines;  // top to bottom, words left to right
};

// The words of a PDF's first page, gathered into lines by their top.
Page PageOf(const QString& pdf) {
  const QString html = testing_support::Output(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  Page page;
  const QRegularExpression size(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
  if (const auto m = size.match(html); m.hasMatch()) {
    page.width = m.captured(1).toDouble();
    page.height = m.captured(2).toDouble();
  }
  const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                     "yMax=\"([\\d.]+)\">([^<]*)<"));
  std::map<long, std::vector<Word>> by_top;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    const Word w{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                 m.captured(3).toDouble(), m.captured(4).toDouble()};
    by_top[std::lround(w.top * 10)].push_back(w);
  }
  for (auto& [top, words] : by_top) page.lines.push_back(words);
  return page;
}

// A sheet with a body line too wide for the page, of forty numbered words.
PrintedSheet WideSheet() {
  PrintedSheet sheet;
  sheet.document_name = "Diz";
  sheet.rows = {{SheetRole::kTitle, "Title"},
                {SheetRole::kHeading, "Heading one"},
                {SheetRole::kHeading, "Heading two"},
                {SheetRole::kBody, "Body first"}};
  std::string wide;
  for (int i = 1; i <= 40; ++i) wide += (i > 1 ? " w" : "w") + std::to_string(i);
  sheet.rows.push_back({SheetRole::kBody, wide});
  sheet.rows.push_back({SheetRole::kBody, "Body last"});
  sheet.footer = "Footer";
  return sheet;
}

// The page as the layout states it, on the paper of the regional settings:
// the margins on every side, the sizes in their proportions, the gap between
// the heading and the body, the wide body line wrapped at its blanks with no
// word cut, the footer on the last line above the bottom margin.
TEST_F(WayOut, ThePageFollowsTheSheetsLayout) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const double points_per_mm = 72 / 25.4;
  const double margin = kSheetLayout.margin_mm * points_per_mm;
  struct Paper {
    QLocale regional;
    double width, height;  // in points
  };
  const Paper papers[] = {{QLocale::c(), 595.3, 841.9},  // A4
                          {QLocale(QLocale::English, QLocale::UnitedStates), 612, 792}};
  for (const Paper& paper : papers) {
    SCOPED_TRACE(paper.regional.name().toStdString());
    form->setLocale(paper.regional);
    ReportOutputWidgets view(form.get());
    QFile pdf(File("layout.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(QByteArray::fromStdString(view.PdfOf(WideSheet())));
    pdf.close();
    const Page page = PageOf(File("layout.pdf"));
    EXPECT_NEAR(page.width, paper.width, 0.5);
    EXPECT_NEAR(page.height, paper.height, 0.5);

    // Title, two heading lines, the first body line, the wide one wrapped
    // onto more than one, the last body line, the footer.
    ASSERT_GE(page.lines.size(), 8u);
    const auto& lines = page.lines;
    const Word& title = lines[0][0];
    const Word& heading = lines[1][0];
    const Word& body = lines[3][0];
    const Word& footer = lines.back()[0];
    EXPECT_EQ(title.text, QStringLiteral("Title"));
    EXPECT_EQ(lines[2][0].text, QStringLiteral("Heading"));
    EXPECT_EQ(body.text, QStringLiteral("Body"));
    EXPECT_EQ(footer.text, QStringLiteral("Footer"));
    EXPECT_EQ(lines[lines.size() - 2][0].text, QStringLiteral("Body"));

    // A word's box is as high as its font is large.
    const double body_points = kSheetLayout.body_points;
    const auto size_of = [&](const Word& w) { return w.height() / body.height() * body_points; };
    EXPECT_NEAR(size_of(title), kSheetLayout.title_points, 0.3);
    EXPECT_NEAR(size_of(heading), kSheetLayout.heading_points, 0.3);
    EXPECT_NEAR(size_of(footer), kSheetLayout.footer_points, 0.3);

    // The margins: the left one for every line, the top for the title, the
    // bottom for the footer, the right one for the wrapped words.
    for (const auto& line : lines) EXPECT_NEAR(line.front().left, margin, 0.5);
    EXPECT_NEAR(title.top, margin, 2.5);
    EXPECT_LE(footer.bottom, page.height - margin + 0.5);
    EXPECT_GE(footer.bottom, page.height - margin - 3);

    // The gap: the step from the heading to the body is a heading line's step
    // and the gap, give or take the difference of the fonts' ascents.
    const double heading_step = lines[2][0].top - lines[1][0].top;
    EXPECT_NEAR(body.top - lines[2][0].top - heading_step, kSheetLayout.gap_points, 2.0);

    // The wide line: every word whole and in order, over several lines, each
    // within the right margin.
    QStringList wrapped;
    for (std::size_t l = 4; l + 2 < lines.size(); ++l) {
      for (const Word& w : lines[l]) {
        wrapped << w.text;
        EXPECT_LE(w.right, page.width - margin + 0.5) << w.text.toStdString();
      }
    }
    EXPECT_GE(lines.size() - 6, 2u) << "the wide line did not wrap";
    QStringList words;
    for (int i = 1; i <= 40; ++i) words << QStringLiteral("w%1").arg(i);
    EXPECT_EQ(wrapped, words);
  }
}

// Every way out gives the report on screen, through the core's texts:
// computed with either separator, with a name beyond Latin-1, and after a
// failed "Изменения" whose error box left the last report on screen. The
// saved PDF (QPdfWriter) and the page painted on a QPrinter hold the heading,
// the lines and the footer, with their fonts embedded, on A4.
TEST_F(WayOut, EveryWayOutGivesTheReportOnScreen) {
  const bool poppler = HavePoppler();
  for (const ReportCase& c : ReportCases()) {
    SCOPED_TRACE(c.what);
    const QStringList report = ShowReportOf(c);
    ReportOutput& out = form->reportOutput();
    const ReportSheet sheet = out.ShownSheet().value();
    QStringList sheet_lines;
    for (const std::string& line : sheet.lines) sheet_lines << ToQt(line);
    EXPECT_EQ(sheet_lines, report);

    // Copy: the lines as text, and the sheet as an HTML table.
    out.Take(ReportAction::kCopy);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text(), ToQt(ReportClipboardText(sheet.lines)));
    EXPECT_TRUE(copied->hasHtml());
    EXPECT_EQ(copied->html().section(QStringLiteral("</p>"), 2),
              QString::fromStdString(ReportHtml(sheet)).section(QStringLiteral("</p>"), 2))
        << "the table, below the heading's date";

    // PDF, saved and printed: the heading, the lines in order, the footer.
    ASSERT_TRUE(out.SaveTo(File("report.PDF").toStdString()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File("printed.pdf"));
    ASSERT_TRUE(PaintSheet(printer, SheetToPrint(sheet), form->locale()));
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

// The memo's menu, opened from the keyboard's menu key, holds the edit's own
// entries and then the report's, in the core's order.
TEST_F(WayOut, TheMemosMenuOffersTheReport) {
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
  EXPECT_TRUE(actions[actions.size() - kReportMenu.size() - 1]->isSeparator());
  menu->close();
}

}  // namespace
}  // namespace diz
