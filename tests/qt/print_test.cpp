// The report's ways out by key, and the report printed through a real print
// queue: the window's print dialog, its Print button, Qt's CUPS printing, a
// CUPS server of the test's own with a cups-pdf queue (tests/print/
// private_cups.py starts it and names it in CUPS_SERVER, DIZ_PRINTER,
// DIZ_CUPS_SPOOL and DIZ_CUPS_PDF). What the program sent is read where the
// queue received it, the job's document kept in the spool, with pdftotext;
// cups-pdf's own PDF of the job (its text drawn again as Type 3 glyphs) is
// checked for its page. Skipped outside such a server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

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

// A program's standard output as UTF-8.
QString Output(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF, line by line, blanks collapsed, empty lines dropped.
QStringList PdfLines(const QString& path) {
  QStringList lines;
  const QString text = Output(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\n\\f]")))) {
    if (!line.simplified().isEmpty()) lines << line.simplified();
  }
  return lines;
}

// Files in a folder (and below it) whose names match pattern, oldest first.
QStringList Files(const QString& folder, const QString& pattern) {
  QStringList found;
  QDir dir(folder);
  for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
    found << dir.filePath(name);
  }
  for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    found << Files(dir.filePath(sub), pattern);
  }
  return found;
}

class Printing : public testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DIZ_CUPS_SPOOL")) {
      GTEST_SKIP() << "no print server of the tests' own (tests/print/private_cups.py)";
    }
    spool = qEnvironmentVariable("DIZ_CUPS_SPOOL");
    pdfs = qEnvironmentVariable("DIZ_CUPS_PDF");
    SetDecimalSep('.');
    dvi = dvi_;
    form = std::make_unique<TmaindizForm>(run);
    form->setErrorBox([this](const QString&, const QString& t) { boxes << t; });
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->model() != nullptr; }, 5000));
  }
  void TearDown() override {
    form.reset();
    SetDecimalSep('.');
  }

  // What a key opened, as seen while it was open.
  struct Seen {
    QString kind;         // its class
    QString title;        // its window title
    QStringList entries;  // a menu's entries
  };

  // Runs open and, once a modal dialog or a menu is up, notes what it is and
  // hands it to answer, which is to close it; closes it if answer did not.
  // Nothing seen when nothing opened.
  std::optional<Seen> Opened(const std::function<void()>& open,
                             const std::function<void(QWidget*)>& answer) {
    std::optional<Seen> seen;
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTimer::singleShot(0, [&] {
      const auto up = [] {
        return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                 : QApplication::activePopupWidget();
      };
      if (!QTest::qWaitFor([&] { return up() != nullptr; })) return;
      QWidget* widget = up();
      seen =
          Seen{QString::fromLatin1(widget->metaObject()->className()), widget->windowTitle(), {}};
      for (QAction* action : widget->actions()) seen->entries << action->text();
      const QPointer<QWidget> still(widget);
      answer(widget);
      if (still && still->isVisible()) still->close();
    });
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.has_value(); }));
    return seen;
  }

  // Ctrl+key where the focus is.
  void CtrlKey(Qt::Key key) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : form.get(), key, Qt::ControlModifier);
  }

  // Ctrl+P, then the print dialog's Print; the new job's spooled document.
  QString PrintByKeys() {
    const qsizetype before = Files(spool, QStringLiteral("d*")).size();
    const auto seen = Opened([this] { CtrlKey(Qt::Key_P); },
                             [](QWidget* dialog) {
                               if (qobject_cast<QPrintDialog*>(dialog)) PressPrint(dialog);
                             });
    if (!seen || seen->kind != QStringLiteral("QPrintDialog")) return {};
    if (!QTest::qWaitFor([&] { return Files(spool, QStringLiteral("d*")).size() > before; },
                         60000)) {
      return {};
    }
    return Files(spool, QStringLiteral("d*")).value(before);
  }

  static void PressPrint(QWidget* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Ok), nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  }

  RunCatalogue run{dvi};
  std::unique_ptr<TmaindizForm> form;
  QStringList boxes;
  QString spool, pdfs;
  testing_support::TempDir dir;
};

// Which dialog or menu each of the window's shortcuts opens, and what its
// answer does: the save dialog's Save writes the file, the print dialog's
// Print sends the report to the queue, the menu holds the report's entries.
TEST_F(Printing, EachShortcutOpensItsDialogOrMenu) {
  QDir::setCurrent(QString::fromStdString(dir.path().string()));
  struct Case {
    const char* key;
    std::function<void()> press;
    const char* opens;                     // the class of what opens
    QString title;                         // its title
    std::function<void(QWidget*)> answer;  // given it while it is open
    std::function<void()> after;           // checks what the answer did
  };
  const Case cases[] = {
      {"Ctrl+S", [this] { CtrlKey(Qt::Key_S); }, "QFileDialog", ToQt(kReportSaveTitle),
       [](QWidget* dialog) {
         if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
           files->selectFile(QStringLiteral("by-key.txt"));
           static_cast<QDialog*>(files)->accept();  // its Save button
         }
       },
       [this] {
         EXPECT_EQ(testing_support::ReadBytes(dir / "by-key.txt"),
                   ReportText(form->ShownReportSheet()->lines));
       }},
      {"Ctrl+P", [this] { CtrlKey(Qt::Key_P); }, "QPrintDialog", QStringLiteral("Print"),
       [](QWidget* dialog) {
         if (qobject_cast<QPrintDialog*>(dialog)) PressPrint(dialog);
       },
       [this] {
         EXPECT_TRUE(
             QTest::qWaitFor([&] { return !Files(spool, QStringLiteral("d*")).isEmpty(); }, 60000))
             << "no job came into the queue";
       }},
      {"the menu key on the report",
       [this] {
         // As the window system makes it of the menu key: a context menu event
         // from the keyboard, to the focused report.
         form->Memo1->setFocus();
         QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                 form->Memo1->viewport()->mapToGlobal(QPoint(5, 5)));
         QApplication::sendEvent(form->Memo1->viewport(), &event);
       },
       "QMenu", QString(), [](QWidget* menu) { menu->close(); }, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    form->Button2->setFocus();
    const std::optional<Seen> seen = Opened(c.press, c.answer);
    ASSERT_TRUE(seen) << "nothing opened";
    EXPECT_EQ(seen->kind, QString::fromLatin1(c.opens));
    EXPECT_EQ(seen->title, c.title);
    if (seen->kind == QStringLiteral("QMenu")) {
      QStringList report;
      for (const ReportMenuEntry& entry : kReportMenu) report << ToQt(entry.text);
      EXPECT_EQ(seen->entries.mid(seen->entries.size() - report.size()), report);
    }
    if (seen->kind == QString::fromLatin1(c.opens)) c.after();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); }));
  }
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// The report on screen through the queue: what the program sent holds the
// heading and the 19 lines in order, with either separator, a Cyrillic name
// with "Ё" and "№", and after an error box; cups-pdf made a page of each job.
TEST_F(Printing, TheQueueReceivesTheReportOnScreen) {
  struct Case {
    const char* what;
    char sep;
    QString name;  // typed into the name edit before "Изменения"; empty: none
    bool failure_after;
  };
  const Case cases[] = {
      {"slot 6 at '.'", '.', {}, false},
      {"slot 6 at ','", ',', {}, false},
      {"a Cyrillic name", '.', QStringLiteral("Ёлка №7"), false},
      {"after an error box", ',', QStringLiteral("Дизель"), true},
  };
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
    }
    const QStringList report = form->Memo1->toPlainText().split(QLatin1Char('\n'));
    // Numbers carry the separator chosen.
    ASSERT_TRUE(report.join('\n').contains(QRegularExpression(
        QStringLiteral("\\d") + (c.sep == '.' ? QStringLiteral("\\.") : QStringLiteral(",")) +
        QStringLiteral("\\d"))));
    if (c.failure_after) {
      Type(form->mat_LabeledEdit, QStringLiteral("abc"));
      QTest::mouseClick(form->Button2, Qt::LeftButton);
      ASSERT_EQ(boxes.size(), 1);
    }
    const ReportSheet sheet = form->ShownReportSheet().value();
    const QString document = PrintByKeys();
    ASSERT_FALSE(document.isEmpty()) << "no job came into the queue";

    QStringList expected;
    for (const std::string& line : SheetHeading(sheet)) expected << ToQt(line).simplified();
    for (const QString& line : report) {
      if (!line.simplified().isEmpty()) expected << line.simplified();
    }
    expected << ToQt(SheetFooter(sheet));
    QStringList sent = PdfLines(document);
    ASSERT_GE(sent.size(), 2);
    EXPECT_TRUE(sent[1].startsWith(QStringLiteral("Дата: ")));
    sent[1] = expected[1];  // a minute may have passed since the sheet was taken
    EXPECT_EQ(sent, expected);
    if (!c.name.isEmpty()) {
      EXPECT_TRUE(sent.contains(QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ ") + c.name));
    }
  }
  // cups-pdf, at the queue's end, made a PDF of one page of every job.
  const qsizetype jobs = Files(spool, QStringLiteral("d*")).size();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Files(pdfs, QStringLiteral("*.pdf")).size() >= jobs; }, 60000))
      << Files(pdfs, QStringLiteral("*.pdf")).size() << " PDFs for " << jobs << " jobs";
  for (const QString& pdf : Files(pdfs, QStringLiteral("*.pdf"))) {
    SCOPED_TRACE(pdf.toStdString());
    EXPECT_TRUE(Output(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
  }
}

}  // namespace
}  // namespace diz
