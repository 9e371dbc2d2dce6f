// The report's way out with Qt's own means (qt/report_output.h): the page that
// QPdfWriter and QPrinter get, painted as the sheet's one layout says
// (kSheetLayout: the margins, the sizes of the title, the heading, the body
// and the footer, the gap, body lines wrapping at their blanks, the footer
// above the bottom margin; A4 or Letter as the regional settings measure; the
// explanation's body going on over further pages, the footer on the last),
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
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <map>

#include "handlers/report_menu.h"
#include "qt/explanation_window.h"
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

// A word's text as pdftotext -bbox escapes it in its XHTML, unescaped.
QString Unescaped(QString text) {
  for (const auto& [entity, character] :
       {std::pair{"&apos;", "'"}, std::pair{"&quot;", "\""}, std::pair{"&lt;", "<"},
        std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}}) {
    text.replace(QLatin1String(entity), QLatin1String(character));
  }
  return text;
}

// The words of each page of a PDF, gathered into lines by their top.
std::vector<Page> PagesOf(const QString& pdf) {
  const QString html = testing_support::Output(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  std::vector<Page> pages;
  const QRegularExpression size(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
  const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                     "yMax=\"([\\d.]+)\">([^<]*)<"));
  for (const QString& text : html.split(QStringLiteral("</page>"))) {
    const auto m = size.match(text);
    if (!m.hasMatch()) continue;
    Page page;
    page.width = m.captured(1).toDouble();
    page.height = m.captured(2).toDouble();
    std::map<long, std::vector<Word>> by_top;
    for (auto it = word.globalMatch(text); it.hasNext();) {
      const auto w = it.next();
      const Word found{Unescaped(w.captured(5)), w.captured(1).toDouble(), w.captured(2).toDouble(),
                       w.captured(3).toDouble(), w.captured(4).toDouble()};
      by_top[std::lround(found.top * 10)].push_back(found);
    }
    for (auto& [top, words] : by_top) page.lines.push_back(words);
    pages.push_back(page);
  }
  return pages;
}

// The words of a PDF's first page.
Page PageOf(const QString& pdf) {
  const std::vector<Page> pages = PagesOf(pdf);
  return pages.empty() ? Page() : pages.front();
}

// A line's words, one blank between.
QString Joined(const std::vector<Word>& line) {
  QStringList words;
  for (const Word& w : line) words << w.text;
  return words.join(QLatin1Char(' '));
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

// The explanation of slot 6's report, saved as a PDF by Ctrl+S in its window
// (Qt's file dialog answered with a ".pdf" name), runs over several pages of
// the one layout: its heading on the first; on every page every word within
// the margins and above the footer's line, a further page's lines from its top
// margin; the footer on the last page's last line only. Its lines' words are
// all there, in order, each line starting a line of its own, and the lines
// wider than the page wrapped at their blanks over two lines or more.
TEST_F(WayOut, TheExplanationsPagesKeepTheLayout) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  testing_support::Type(form->SpinEdit1, QStringLiteral("6"));
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
  QTest::keyClick(form->Button1, Qt::Key_F1);
  ExplanationWindow& view = form->explanationWindow();
  ASSERT_TRUE(view.window() &&
              QTest::qWaitFor([&view] { return QApplication::activeWindow() == view.window(); }));
  const QStringList lines = view.text()->toPlainText().split(QLatin1Char('\n'));
  QTimer::singleShot(0, [this] {
    QFileDialog* dialog = nullptr;
    if (QTest::qWaitFor([&] {
          return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        })) {
      dialog->selectFile(File("explanation.pdf"));
      static_cast<QDialog*>(dialog)->accept();  // its Save button
    }
  });
  QTest::keyClick(view.text(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(QFile::exists(File("explanation.pdf")));
  EXPECT_TRUE(boxes.empty());

  const std::vector<Page> pages = PagesOf(File("explanation.pdf"));
  ASSERT_GE(pages.size(), 2u);
  ASSERT_GE(pages.front().lines.size(), 5u);
  EXPECT_EQ(Joined(pages.front().lines[0]), QStringLiteral("Как рассчитано"));
  EXPECT_TRUE(Joined(pages.front().lines[1]).startsWith(QStringLiteral("Дата: ")));
  EXPECT_EQ(Joined(pages.front().lines[2]), QStringLiteral("Каталог: DVI.Tex"));
  EXPECT_EQ(Joined(pages.front().lines[3]),
            QStringLiteral("Двигатель № 6 в каталоге, группа нагрузки 1"));
  const QString footer = QStringLiteral("Версия " DIZ_VERSION_TEXT);
  EXPECT_EQ(Joined(pages.back().lines.back()), footer);
  const double footer_top = pages.back().lines.back().front().top;

  // Every page's words, but for the heading and the footer, with the number
  // of the line of the document they stand on.
  const double margin = kSheetLayout.margin_mm * 72 / 25.4;
  QStringList body;
  std::vector<int> line_of;
  int line_number = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const Page& page = pages[p];
    EXPECT_NEAR(page.lines.front().front().top, margin, 2.5);
    const std::size_t first = p == 0 ? 4 : 0;
    const std::size_t end = p + 1 == pages.size() ? page.lines.size() - 1 : page.lines.size();
    for (std::size_t l = 0; l < page.lines.size(); ++l) {
      if (l < end) {
        EXPECT_NE(Joined(page.lines[l]), footer);
      }
      for (const Word& w : page.lines[l]) {
        EXPECT_GE(w.left, margin - 0.5) << w.text.toStdString();
        EXPECT_LE(w.right, page.width - margin + 0.5) << w.text.toStdString();
        EXPECT_LE(w.bottom, page.height - margin + 0.5) << w.text.toStdString();
        EXPECT_TRUE(l == end || w.bottom <= footer_top + 0.5) << w.text.toStdString();
      }
      if (l < first || l >= end) continue;
      ++line_number;
      for (const Word& w : page.lines[l]) {
        body << w.text;
        line_of.push_back(line_number);
      }
    }
  }

  // The lines' words in order, each line from the start of a line of the
  // page; the wide ones over more.
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QStringList words;
  std::size_t at = 0, wrapped = 0;
  for (const QString& line : lines) {
    const QStringList its = line.split(blanks, Qt::SkipEmptyParts);
    if (its.isEmpty()) continue;
    words << its;
    if (at + static_cast<std::size_t>(its.size()) > line_of.size()) break;
    const int first_line = line_of[at];
    const int last_line = line_of[at + static_cast<std::size_t>(its.size()) - 1];
    EXPECT_TRUE(at == 0 || line_of[at - 1] < first_line) << line.toStdString();
    if (last_line > first_line) ++wrapped;
    at += static_cast<std::size_t>(its.size());
  }
  // The first word that differs, if any.
  qsizetype same = 0;
  while (same < body.size() && same < words.size() && body[same] == words[same]) ++same;
  EXPECT_EQ(body.mid(same, 8), words.mid(same, 8)) << "from word " << same;
  EXPECT_EQ(body.size(), words.size());
  EXPECT_GT(wrapped, 0u) << "no line wrapped";
  EXPECT_EQ(line_of.back(), line_number);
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
