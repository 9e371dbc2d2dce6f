// What the window's suites share: a fresh window shown on the offscreen
// platform with its error boxes noted instead of shown, the reports every way
// out of the window is tried with, and a PDF's text as the tests compare it.
//
//   class Saving : public ShownWindow {};
//   TEST_F(Saving, X) {
//     for (const ReportCase& c : ReportCases()) {
//       const QStringList lines = ShowReportOf(c);   // slot 6, group 2, ...
//       PdfLines(printed) == PageLines(*form->reportOutput().ShownSheet())   // the date aside
//     }
//   }
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/record.h"
#include "catalogue/run_catalogue.h"
#include "qt/maindiz.h"
#include "qt/qt_text.h"
#include "report/report_sheet.h"
#include "tests/qt/typing.h"

// Readable QString in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace diz::testing_support {

struct Box {
  QString caption;
  QString text;
};

// The regional settings whose decimal separator is sep: Russian's "," or C's ".".
inline QLocale RegionalSettingsOf(char sep) {
  return sep == ',' ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c();
}

// The window of the program on the built-in catalogue, shown, its first
// report computed; the separator ".".
class ShownWindow : public testing::Test {
 protected:
  void SetUp() override {
    dvi = dvi_;
    form = std::make_unique<TmaindizForm>(run);
    form->setErrorBox([this](const QString& c, const QString& t) { boxes.push_back({c, t}); });
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->model() != nullptr; }, 5000));
  }
  void TearDown() override { form.reset(); }

  QStringList Lines() const { return form->Memo1->toPlainText().split(QLatin1Char('\n')); }

  // A report of the kinds every way out must carry: either separator, a name
  // beyond Latin-1, and the report left on screen by a failed "Изменения".
  struct ReportCase {
    const char* what;
    char sep;
    QString name;  // typed into the name edit before "Изменения"; empty: none
    bool failure_after;
  };
  static std::vector<ReportCase> ReportCases() {
    return {{"slot 6 at '.'", '.', {}, false},
            {"slot 6 at ','", ',', {}, false},
            {"a name with Ё and №", '.', QStringLiteral("Ёлка №7 ю"), false},
            {"after an error box", ',', QStringLiteral("Дизель"), true}};
  }

  // Puts the case's report on screen: slot 6, group 2, "Нулевой расчет", the
  // name stored, then the failed "Изменения" with its one box. Returns the
  // lines on screen, which hold numbers with the case's separator.
  QStringList ShowReportOf(const ReportCase& c) {
    form->setLocale(RegionalSettingsOf(c.sep));  // the handlers told of the change
    boxes.clear();
    Type(form->SpinEdit1, QStringLiteral("6"));
    Type(form->grup_SE, QStringLiteral("2"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    if (!c.name.isEmpty()) {
      Type(form->nazv_LabeledEdit, c.name);
      QTest::mouseClick(form->Button2, Qt::LeftButton);
      EXPECT_TRUE(Lines().contains(QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ ") + c.name));
    }
    const QStringList lines = Lines();
    EXPECT_EQ(lines.size(), kReportLines);
    const QString mark = c.sep == '.' ? QStringLiteral("\\.") : QStringLiteral(",");
    const QString other = c.sep == '.' ? QStringLiteral(",") : QStringLiteral("\\.");
    const QString joined = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(joined.contains(QRegularExpression(QStringLiteral("\\d") + mark + "\\d")));
    EXPECT_FALSE(joined.contains(QRegularExpression(QStringLiteral("\\d") + other + "\\d")));
    if (c.failure_after) {
      Type(form->mat_LabeledEdit, QStringLiteral("abc"));
      QTest::mouseClick(form->Button2, Qt::LeftButton);
      EXPECT_EQ(boxes.size(), 1u);
      EXPECT_EQ(Lines(), lines);
    }
    return lines;
  }

  RunCatalogue run{dvi};  // the desktop program's: the window stores into dvi
  std::unique_ptr<TmaindizForm> form;
  std::vector<Box> boxes;
};

// A program's standard output as UTF-8; empty when it fails.
inline QString Output(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF (pdftotext), line by line, blanks collapsed, empty lines dropped.
inline QStringList PdfLines(const QString& path) {
  QStringList lines;
  const QString text = Output(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\n\\f]")))) {
    if (!line.simplified().isEmpty()) lines << line.simplified();
  }
  return lines;
}

// What a page of the sheet shows as PdfLines gives it: the heading, the lines
// and the footer.
inline QStringList PageLines(const ReportSheet& sheet) {
  std::vector<std::string> all = SheetHeading(sheet);
  all.insert(all.end(), sheet.lines.begin(), sheet.lines.end());
  all.push_back(SheetFooter(sheet));
  QStringList lines;
  for (const std::string& line : all) {
    if (!ToQt(line).simplified().isEmpty()) lines << ToQt(line).simplified();
  }
  return lines;
}

// A printed page's lines as PageLines(sheet) shows them, the date line (the
// minute of printing, which may have passed since the sheet was taken) aside.
inline QStringList WithSheetsDate(QStringList printed, const ReportSheet& sheet) {
  if (printed.size() > 1 && printed[1].startsWith(QStringLiteral("Дата: "))) {
    printed[1] = ToQt(SheetHeading(sheet)[1]);
  }
  return printed;
}

}  // namespace diz::testing_support
