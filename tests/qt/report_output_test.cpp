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
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <vector>

#include "catalogue/record.h"
#include "catalogue/run_catalogue.h"
#include "handlers/report_menu.h"
#include "qt/maindiz.h"
#include "qt/qt_text.h"
#include "tests/qt/typing.h"
#include "tests/temp_dir.h"
#include "text/numtext.h"

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace diz {
namespace {

using testing_support::Type;

// A poppler tool's standard output as UTF-8; empty when it is missing or fails.
QString Poppler(const QString& tool, const QStringList& args) {
  if (QStandardPaths::findExecutable(tool).isEmpty()) return {};
  QProcess process;
  process.start(tool, args);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

bool HavePoppler() {
  for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
  }
  return true;
}

// The text of a PDF, line by line, blanks collapsed, empty lines dropped.
QStringList PdfLines(const QString& path) {
  QStringList lines;
  const QString text = Poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\n\\f]")))) {
    if (!line.simplified().isEmpty()) lines << line.simplified();
  }
  return lines;
}

// What the page must show of a sheet: its heading, lines and footer as
// PdfLines gives them.
QStringList PageLines(const ReportSheet& sheet) {
  QStringList lines;
  std::vector<std::string> all = SheetHeading(sheet);
  all.insert(all.end(), sheet.lines.begin(), sheet.lines.end());
  all.push_back(SheetFooter(sheet));
  for (const std::string& line : all) {
    if (!ToQt(line).simplified().isEmpty()) lines << ToQt(line).simplified();
  }
  return lines;
}

class ReportOutput : public testing::Test {
 protected:
  void SetUp() override {
    dvi = dvi_;
    SetDecimalSep('.');
    form = std::make_unique<TmaindizForm>(run);
    form->setErrorBox([this](const QString&, const QString& t) { boxes << t; });
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->model() != nullptr; }, 5000));
  }
  void TearDown() override {
    form.reset();
    SetDecimalSep('.');
  }

  QStringList Memo() const { return form->Memo1->toPlainText().split(QLatin1Char('\n')); }
  QString File(const char* name) const {
    return QString::fromStdString((dir.path() / name).string());
  }

  RunCatalogue run{dvi};
  std::unique_ptr<TmaindizForm> form;
  QStringList boxes;
  testing_support::TempDir dir;
};

// Every way out gives the report on screen, through the core's texts:
// computed with either separator, with a name beyond Latin-1, and after a
// failed "Изменения" whose error box left the last report on screen.
TEST_F(ReportOutput, EveryWayOutGivesTheReportOnScreen) {
  struct Case {
    const char* what;
    char sep;
    QString name;  // typed into the name edit before "Изменения"; empty: none
    bool failure_after;
  };
  const Case cases[] = {
      {"slot 6 at '.'", '.', {}, false},
      {"slot 6 at ','", ',', {}, false},
      {"a name beyond Latin-1", '.', QStringLiteral("Ёлка №7 ю"), false},
      {"after an error box", ',', QStringLiteral("Дизель"), true},
  };
  const bool poppler = HavePoppler();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDecimalSep(c.sep);
    boxes.clear();
    Type(form->SpinEdit1, QStringLiteral("6"));
    Type(form->grup_SE, QStringLiteral("2"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    if (!c.name.isEmpty()) {
      Type(form->nazv_LabeledEdit, c.name);
      QTest::mouseClick(form->Button2, Qt::LeftButton);
      ASSERT_TRUE(form->Memo1->toPlainText().contains(c.name));
    }
    const QStringList report = Memo();
    ASSERT_EQ(report.size(), 19);
    // Numbers carry the separator chosen, and only that one.
    const QString joined = report.join(QLatin1Char('\n'));
    const QString mark = c.sep == '.' ? QStringLiteral("\\.") : QStringLiteral(",");
    const QString other = c.sep == '.' ? QStringLiteral(",") : QStringLiteral("\\.");
    ASSERT_TRUE(joined.contains(QRegularExpression(QStringLiteral("\\d") + mark + "\\d")));
    ASSERT_FALSE(joined.contains(QRegularExpression(QStringLiteral("\\d") + other + "\\d")));
    if (c.failure_after) {
      Type(form->mat_LabeledEdit, QStringLiteral("abc"));
      QTest::mouseClick(form->Button2, Qt::LeftButton);
      ASSERT_EQ(boxes.size(), 1);
      ASSERT_EQ(Memo(), report);
    }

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
      QStringList shown = PdfLines(File(pdf));
      ASSERT_GE(shown.size(), 2);
      // The date line may have passed a minute since the sheet was taken.
      EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Дата: ")));
      shown[1] = ToQt(SheetHeading(sheet)[1]);
      EXPECT_EQ(shown, PageLines(sheet));
      const QString fonts = Poppler(QStringLiteral("pdffonts"), {File(pdf)});
      const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
      ASSERT_FALSE(rows.isEmpty()) << fonts.toStdString();
      for (const QString& row : rows) {
        // name type encoding emb sub uni object ID: emb is "yes".
        const QStringList columns = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 7) << row.toStdString();
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << row.toStdString();
      }
      EXPECT_TRUE(Poppler(QStringLiteral("pdfinfo"), {File(pdf)}).contains(QStringLiteral("(A4)")));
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
  ASSERT_EQ(boxes.size(), 2);
  const QString reason = QStringLiteral(": create: No such file or directory.");
  EXPECT_EQ(boxes[0], ToQt(ReportNotSaved(FromQt(File("missing/report.pdf")))) + reason);
  EXPECT_EQ(boxes[1], ToQt(ReportNotSaved(FromQt(File("missing/report.txt")))) + reason);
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
