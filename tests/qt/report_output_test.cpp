// The report leaving the window: saved as PDF and as text, printed (through a
// printer writing PDF, since the offscreen platform has no printers) and
// copied. The PDFs are read back with poppler's pdftotext, pdffonts and
// pdfinfo; without them those checks are skipped.
#include "qt/report_output.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <clocale>
#include <memory>
#include <vector>

#include "catalogue/record.h"
#include "catalogue/run_catalogue.h"
#include "qt/maindiz.h"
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

// What the page must show of the report: its lines as PdfLines gives them.
QStringList PageLines(const QStringList& heading, const QStringList& report) {
  QStringList lines;
  for (const QString& line : heading + report) {
    if (!line.simplified().isEmpty()) lines << line.simplified();
  }
  lines << QStringLiteral("Версия ") + QStringLiteral(DIZ_VERSION_TEXT);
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

// Every way out gives the report on screen: computed with either separator,
// with a name beyond Latin-1, and after a failed "Изменения" whose error box
// left the last report on screen.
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
    const QString other = c.sep == '.' ? QStringLiteral(",") : QStringLiteral("\\.");
    ASSERT_TRUE(joined.contains(QRegularExpression(
        QStringLiteral("\\d") + (c.sep == '.' ? QStringLiteral("\\.") : QStringLiteral(",")) +
        QStringLiteral("\\d"))));
    ASSERT_FALSE(
        joined.contains(QRegularExpression(QStringLiteral("\\d") + other + QStringLiteral("\\d"))));
    if (c.failure_after) {
      Type(form->mat_LabeledEdit, QStringLiteral("abc"));
      QTest::mouseClick(form->Button2, Qt::LeftButton);
      ASSERT_EQ(boxes.size(), 1);
      ASSERT_EQ(Memo(), report);
    }

    const ReportPage page = form->ShownReportPage();
    EXPECT_EQ(page.lines, report);
    EXPECT_EQ(page.slot, 6);
    EXPECT_EQ(page.group, 2);

    // Copy: the 19 lines, each ended.
    form->CopyReport();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ReportClipboardText(report));

    // Text: the 19 lines as UTF-8.
    ASSERT_TRUE(form->SaveReportTo(File("report.txt")));
    QFile text(File("report.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), (report.join(QLatin1Char('\n')) + "\n").toUtf8());

    // PDF, saved and printed: the heading, the lines in order, the footer.
    ASSERT_TRUE(form->SaveReportTo(File("report.PDF")));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File("printed.pdf"));
    ASSERT_TRUE(form->PrintReportOn(printer));
    if (!poppler) continue;
    const QStringList heading = ReportHeading(page);
    EXPECT_TRUE(heading[2].endsWith(QStringLiteral("DVI.Tex")));
    for (const char* pdf : {"report.PDF", "printed.pdf"}) {
      SCOPED_TRACE(pdf);
      QStringList shown = PdfLines(File(pdf));
      ASSERT_GE(shown.size(), 2);
      // The date line may have passed a minute since the page was taken.
      EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Дата: ")));
      shown[1] = heading[1];
      EXPECT_EQ(shown, PageLines(heading, report));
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

// The heading as the header's example shows it.
TEST(ReportPageText, HeadingAndClipboard) {
  ReportPage page;
  page.caption = QStringLiteral("Расчет времени судового дизеля");
  page.printed = QDateTime(QDate(2026, 12, 15), QTime(15, 24, 59));
  page.catalogue_file = QStringLiteral("/home/op/DVI.Tex");
  page.slot = 6;
  page.group = 1;
  EXPECT_EQ(ReportHeading(page), QStringList({QStringLiteral("Расчет времени судового дизеля"),
                                              QStringLiteral("Дата: 15.12.2026 15:24"),
                                              QStringLiteral("Каталог: /home/op/DVI.Tex"),
                                              QStringLiteral("Ячейка: 6   Группа: 1")}));
#ifdef Q_OS_WIN
  const QString end = QStringLiteral("\r\n");
#else
  const QString end = QStringLiteral("\n");
#endif
  EXPECT_EQ(ReportClipboardText({QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("б")}),
            QStringLiteral("a") + end + QStringLiteral(" ") + end + QStringLiteral("б") + end);
}

TEST_F(ReportOutput, AFileThatCannotBeWrittenShowsTheBox) {
  for (const char* name : {"missing/report.pdf", "missing/report.txt"}) {
    EXPECT_FALSE(form->SaveReportTo(File(name)));
  }
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("report.pdf")));
}

// The memo's menu, opened from the keyboard's menu key, holds the edit's own
// entries and the report's three; "Копировать отчет" copies.
TEST_F(ReportOutput, TheMemosMenuOffersTheReport) {
  QGuiApplication::clipboard()->clear();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          form->Memo1->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(form->Memo1->viewport(), &event);
  QMenu* menu = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
      5000));
  QStringList texts;
  QAction* copy = nullptr;
  for (QAction* a : menu->actions()) {
    texts << a->text();
    if (a->text() == QStringLiteral("Копировать отчет")) copy = a;
  }
  for (const char* entry : {"Копировать отчет", "Сохранить отчет…", "Печать…"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(entry))) << entry;
  }
  ASSERT_NE(copy, nullptr);
  copy->trigger();
  menu->close();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), ReportClipboardText(Memo()));
}

}  // namespace
}  // namespace diz
