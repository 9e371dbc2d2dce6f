// The report's ways out by key, and the report and the explanation printed
// through a real print queue: the window's print dialog, its Print button, Qt's CUPS printing, a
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
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>

#include "handlers/report_menu.h"
#include "qt/explanation_window.h"
#include "qt/maindiz.h"
#include "qt/qt_text.h"
#include "tests/qt/shown_window.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

using testing_support::Output;
using testing_support::PageLines;
using testing_support::PdfLines;
using testing_support::WithSheetsDate;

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

class Printing : public testing_support::ShownWindow {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DIZ_CUPS_SPOOL")) {
      GTEST_SKIP() << "no print server of the tests' own (tests/print/private_cups.py)";
    }
    spool = qEnvironmentVariable("DIZ_CUPS_SPOOL");
    pdfs = qEnvironmentVariable("DIZ_CUPS_PDF");
    ShownWindow::SetUp();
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

  // The PDFs cups-pdf made that are not among earlier.
  QStringList MadeSince(const QStringList& earlier) const {
    QStringList made = Files(pdfs, QStringLiteral("*.pdf"));
    made.removeIf([&](const QString& pdf) { return earlier.contains(pdf); });
    return made;
  }

  static int PagesOf(const QString& pdf) {
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)\\n"));
    return pages.match(Output(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
  }

  static void PressPrint(QWidget* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Ok), nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  }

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
                   ReportText(form->reportOutput().ShownSheet()->lines));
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
  EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

// The report on screen through the queue: what the program sent holds the
// heading and the 19 lines in order, with either separator, a Cyrillic name
// with "Ё" and "№", and after an error box; cups-pdf made a page of each job.
TEST_F(Printing, TheQueueReceivesTheReportOnScreen) {
  const QStringList earlier = Files(pdfs, QStringLiteral("*.pdf"));
  const qsizetype jobs_before = Files(spool, QStringLiteral("d*")).size();
  for (const ReportCase& c : ReportCases()) {
    SCOPED_TRACE(c.what);
    ShowReportOf(c);
    const ReportSheet sheet = form->reportOutput().ShownSheet().value();
    const QString document = PrintByKeys();
    ASSERT_FALSE(document.isEmpty()) << "no job came into the queue";
    EXPECT_EQ(WithSheetsDate(PdfLines(document), sheet), PageLines(sheet));
  }
  // cups-pdf, at the queue's end, made a PDF of one page of every job.
  const qsizetype jobs = Files(spool, QStringLiteral("d*")).size() - jobs_before;
  ASSERT_TRUE(QTest::qWaitFor([&] { return MadeSince(earlier).size() >= jobs; }, 60000))
      << MadeSince(earlier).size() << " PDFs for " << jobs << " jobs";
  for (const QString& pdf : MadeSince(earlier)) {
    SCOPED_TRACE(pdf.toStdString());
    // A PDF shows up as cups-pdf begins to write it: read once it has a page.
    static_cast<void>(QTest::qWaitFor([&] { return PagesOf(pdf) > 0; }, 60000));
    EXPECT_EQ(PagesOf(pdf), 1);
  }
}

// Ctrl+P in the explanation's window prints the explanation through the
// queue: what the program sent is headed "Как рассчитано" and holds the
// explanation's words in order and then the footer, over more than one page;
// cups-pdf made a PDF of as many pages.
TEST_F(Printing, TheQueueReceivesTheExplanationsPages) {
  testing_support::Type(form->SpinEdit1, QStringLiteral("6"));
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form->Button1, Qt::Key_F1);
  ExplanationWindow& view = form->explanationWindow();
  ASSERT_TRUE(view.window() &&
              QTest::qWaitFor([&view] { return QApplication::activeWindow() == view.window(); }));
  const QStringList earlier = Files(pdfs, QStringLiteral("*.pdf"));
  const qsizetype before = Files(spool, QStringLiteral("d*")).size();
  QTimer::singleShot(0, [] {
    if (QTest::qWaitFor(
            [] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); })) {
      PressPrint(QApplication::activeModalWidget());
    }
  });
  QTest::keyClick(view.text(), Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Files(spool, QStringLiteral("d*")).size() > before; }, 60000))
      << "no job came into the queue";
  const QString document = Files(spool, QStringLiteral("d*")).value(before);

  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList sent = Output(QStringLiteral("pdftotext"), {document, QStringLiteral("-")})
                               .split(blanks, Qt::SkipEmptyParts);
  QStringList expected = view.text()->toPlainText().split(blanks, Qt::SkipEmptyParts);
  expected << ToQt(SheetFooter(form->reportOutput().ShownSheet().value())).split(blanks);
  ASSERT_GT(sent.size(), expected.size());
  EXPECT_EQ(sent.mid(0, 2), QStringList({QStringLiteral("Как"), QStringLiteral("рассчитано")}));
  EXPECT_EQ(sent.mid(sent.size() - expected.size()), expected);
  EXPECT_GE(PagesOf(document), 2);
  // Among the PDFs made since (a job printed before may still be coming),
  // the explanation's, of as many pages.
  const int pages = PagesOf(document);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QStringList made = MadeSince(earlier);
        return std::any_of(made.begin(), made.end(),
                           [&](const QString& pdf) { return PagesOf(pdf) == pages; });
      },
      60000))
      << "cups-pdf made no PDF of " << pages << " pages";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace diz
