// The table of operator's cases (tests/replay/cases.txt) replayed in the Qt
// window, the program's whole run for each case:
//
//   window_replay CASES OUT
//
// Each case runs as a process of its own (window_replay CASES OUT NAME) in
// the folder OUT/NAME, made afresh, with the locale's decimal mark set as the
// user's locale would set it: LC_NUMERIC names a locale whose mark is the
// case's separator. The windows are driven as an operator drives them: keys
// typed one by one to the focused widget, Ctrl+V, mouse clicks on the
// buttons, on the list's header sections, rows and filter field and into the
// explanation's text, menus opened and their entries clicked (Memo1's and the
// explanation's context menus, the list window's menu bar), the file dialogs and the print dialog
// answered in their own widgets (Qt's own dialogs, not the desktop's: the print dialog prints to a
// PDF file through its "Print to File (PDF)" entry). Each "expect" step is checked against the
// widgets and the error boxes, and the case leaves the results cases.txt names:
//   report.txt      saved as "Сохранить отчет…" saves it (ReportOutput::SaveTo)
//   clipboard.txt   the clipboard's text and HTML after "Копировать отчет",
//   clipboard.html  read back from the application's clipboard
//   heading.txt     the heading's lines of the page painted into a PDF, as
//                   pdftotext reads them
//   printed.txt     the words of the page the last "print" answer printed, one
//                   a line (pdftotext of the PDF the print dialog wrote)
//   copied.txt      the clipboard after the last copy step, as clipboard.txt
//   copied.html     and clipboard.html
//   boxes.txt       the error boxes' texts
//   DVI.Tex, diz0.PAS   written at the end, after the close button
// A failed expectation is named on standard error ("NAME: expect line 2 ...:
// shows ..."); the exit code is then 1, 0 when every case held. The window
// runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "qt/maindiz.h"
#include "qt/program.h"
#include "qt/qt_text.h"
#include "tests/qt/typing.h"
#include "tests/replay/replay_cases.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using diz::testing_support::ReplayCase;
using diz::testing_support::ReplayStep;

void Write(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// The name of a locale whose decimal mark is mark: the C locale's or
// Russian's where they fit, else the first Qt knows.
std::string LocaleWithMark(char mark) {
  std::vector<QLocale> locales = {QLocale::c(), QLocale(QLocale::Russian, QLocale::Russia)};
  for (const QLocale& l :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    locales.push_back(l);
  }
  for (const QLocale& l : locales) {
    if (diz::SeparatorOf(l) == mark) return l.name().toStdString();
  }
  throw std::runtime_error(std::string("no locale has the decimal mark ") + mark);
}

// Runs one case in a process of its own under its locale; its exit code.
int RunCaseProcess(const std::string& cases, const std::string& out, const ReplayCase& c) {
  ::unsetenv("LC_ALL");
  ::setenv("LC_NUMERIC", (LocaleWithMark(c.separator) + ".UTF-8").c_str(), 1);
  std::vector<std::string> words = {"/proc/self/exe", cases, out, c.name};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// A PDF's text as pdftotext gives it.
QString PdfText(const QString& pdf) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  pdftotext.waitForFinished(60000);
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Its lines, each without the blanks around it, blank lines left out.
QStringList PdfLines(const QString& pdf) {
  QStringList lines;
  for (const QString& line : PdfText(pdf).split('\n')) {
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  }
  return lines;
}

// Its words in order, one each.
QStringList PdfWords(const QString& pdf) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return PdfText(pdf).split(blanks, Qt::SkipEmptyParts);
}

std::string Joined(const QStringList& lines) {
  std::string text;
  for (const QString& line : lines) text += line.toStdString() + "\n";
  return text;
}

// A key as cases.txt names it: "F4", "Ctrl+Shift+Z".
std::optional<std::pair<Qt::Key, Qt::KeyboardModifiers>> KeyOf(const std::string& name) {
  static const std::map<std::string, Qt::Key> kKeys = {
      {"F4", Qt::Key_F4},         {"F1", Qt::Key_F1},
      {"Enter", Qt::Key_Return},  {"Escape", Qt::Key_Escape},
      {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
      {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
      {"Home", Qt::Key_Home},     {"End", Qt::Key_End}};
  Qt::KeyboardModifiers modifiers;
  std::string rest = name;
  for (const auto& [prefix, modifier] :
       {std::pair<std::string, Qt::KeyboardModifier>{"Ctrl+", Qt::ControlModifier},
        {"Shift+", Qt::ShiftModifier}}) {
    if (rest.starts_with(prefix)) {
      modifiers |= modifier;
      rest = rest.substr(prefix.size());
    }
  }
  if (rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z') {
    return std::pair{static_cast<Qt::Key>(rest[0]), modifiers};
  }
  const auto key = kKeys.find(rest);
  if (key == kKeys.end()) return std::nullopt;
  return std::pair{key->second, modifiers};
}

// An entry's text without the keys' names the menu shows beside it.
QString EntryName(const QAction* action) {
  return action->text().section(QLatin1Char('\t'), 0, 0);
}

// The windows driven through one case's steps.
class Driver {
 public:
  Driver(diz::TmaindizForm& w, const ReplayCase& c)
      : w_(w), list_(w.catalogueList()), explanation_(w.explanationWindow()), case_(c) {
    w_.setErrorBox([this](const QString&, const QString& text) { boxes_.push_back(text); });
    // The dialogs the steps open are answered as they come up.
    answering_.setInterval(10);
    QObject::connect(&answering_, &QTimer::timeout, [this] { AnswerTheDialog(); });
    answering_.start();
    // What a copy step put on the clipboard, as it came.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [this] {
      if (!replaying_ || pasting_) return;
      const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
      Write("copied.txt", copied->text().toStdString());
      Write("copied.html", copied->html().toStdString());
    });
  }

  // Every step, then the results; false when an expectation failed.
  bool Replay() {
    replaying_ = true;
    bool good = Activate(&w_);
    if (!good) std::cerr << case_.name << ": the window is not active\n";
    for (const ReplayStep& step : case_.steps) {
      failure_.clear();
      const QPointer<QWidget> active = QApplication::activeWindow();
      const bool taken = Take(step);
      Settle();
      // A window manager gives the activation back to the window a menu or a
      // dialog stood over; the offscreen platform leaves none active, or the
      // menu, hidden.
      if (!QApplication::activeWindow() || !QApplication::activeWindow()->isVisible()) {
        Activate(active && active->isVisible() ? active.data() : &w_);
      }
      if (!taken || !failure_.empty()) {
        std::cerr << case_.name << ": " << step.verb << ' ' << step.control << ' ' << step.text
                  << ": " << failure_ << '\n';
        good = false;
      }
      WritePrinted();
    }
    replaying_ = false;
    if (!answers_.empty()) {
      std::cerr << case_.name << ": an answer was left that no dialog took\n";
      good = false;
    }
    // The focus leaves the last control, as it does for the close button.
    Activate(&w_);
    w_.BitBtn1->setFocus();
    WriteResults();
    return good;
  }

 private:
  bool Fail(const std::string& why) {
    failure_ = why;
    return false;
  }

  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  // The window made the active one, as a click into it makes it.
  static bool Activate(QWidget* window) {
    if (!window) return false;
    if (QApplication::activeWindow() == window) return true;
    window->activateWindow();
    // Not qWaitForWindowActive: a window counts as active there while the
    // window it stands beside is.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
  }

  QWidget* ListWindow() const { return list_.window(); }
  bool ListOpen() const { return ListWindow() && ListWindow()->isVisible(); }
  bool ExplanationOpen() const { return explanation_.isOpen(); }

  bool Take(const ReplayStep& step) {
    if (step.verb == "expect") return Check(step);
    if (step.verb == "answer") {
      answers_.push_back(step.control);
      return true;
    }
    if (step.verb == "write") {
      Write(step.control, step.text);
      return true;
    }
    if (step.verb == "press") return Press(step.control);
    if (step.verb == "menu") return Menu(step);
    if (step.control.starts_with("List")) return InList(step);
    if (step.control == "Explanation" && step.verb == "click") {
      if (!ExplanationOpen()) return Fail("the explanation is not open");
      Activate(explanation_.window());
      QWidget* viewport = explanation_.text()->viewport();
      QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
      return true;
    }
    auto* control = w_.findChild<QWidget*>(QString::fromStdString(step.control));
    if (!control) return Fail("no such control");
    Activate(&w_);
    const QString text = QString::fromStdString(step.text);
    if (step.verb == "click") {
      QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    } else if (step.verb == "type") {
      diz::testing_support::Type(qobject_cast<QLineEdit*>(control), text);
    } else if (step.verb == "paste") {
      pasting_ = true;  // the case's text, no copy of the window's
      QGuiApplication::clipboard()->setText(text);
      pasting_ = false;
      control->setFocus();
      qobject_cast<QLineEdit*>(control)->selectAll();
      QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    } else if (step.verb == "up" || step.verb == "down") {
      control->setFocus();
      QTest::keyClick(control, step.verb == "up" ? Qt::Key_Up : Qt::Key_Down);
    } else {
      return Fail("no such step");
    }
    return true;
  }

  // The list's filter field, a header section or a row, by the mouse or the keys.
  bool InList(const ReplayStep& step) {
    if (!ListOpen()) return Fail("the list is not open");
    Activate(ListWindow());
    QLineEdit* filter = list_.filter();
    if (step.control == "ListFilter" && step.verb == "type") {
      diz::testing_support::Type(filter, QString::fromStdString(step.text));
      return true;
    }
    if (step.control == "ListFilter" && step.verb == "click") {
      QTest::mouseClick(filter, Qt::LeftButton, {}, filter->rect().center());
      return true;
    }
    if (step.control == "ListHeader" && step.verb == "click") {
      QHeaderView* header = list_.table()->horizontalHeader();
      for (int section = 0; section < header->count(); ++section) {
        if (list_.model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() ==
            QString::fromStdString(step.text)) {
          const QPoint at(
              header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
              header->height() / 2);
          QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
          return true;
        }
      }
      return Fail("no such header");
    }
    if (step.control == "ListRow") {
      const int row = RowOfSlot(std::stoi(step.text));
      if (row < 0) return Fail("no row of that slot is shown");
      const QModelIndex index = list_.model()->index(row, 1);
      list_.table()->scrollTo(index);
      const QPoint at = list_.table()->visualRect(index).center();
      QWidget* viewport = list_.table()->viewport();
      // As the mouse makes them: a press and a release, and for a double click
      // a second press (the double click) and release.
      QTest::mousePress(viewport, Qt::LeftButton, {}, at);
      QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
      if (step.verb == "doubleclick") {
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
      }
      return true;
    }
    return Fail("no such step");
  }

  bool Press(const std::string& keys) {
    const auto key = KeyOf(keys);
    if (!key) return Fail("no such key");
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return Fail("no window has the focus");
    QTest::keyClick(focused, key->first, key->second);
    return true;
  }

  // An entry chosen with the mouse: in Memo1's or the explanation's context
  // menu, or in the list window's menu bar, its menu opened first.
  bool Menu(const ReplayStep& step) {
    const QString entry = QString::fromStdString(step.text);
    if (step.control == "Memo1" || step.control == "Explanation") {
      QPlainTextEdit* text = step.control == "Memo1" ? w_.Memo1 : explanation_.text();
      if (step.control == "Explanation") {
        if (!ExplanationOpen()) return Fail("the explanation is not open");
        Activate(explanation_.window());
      }
      QWidget* viewport = text->viewport();
      const QPoint at = viewport->rect().center();
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
      QCoreApplication::sendEvent(viewport, &event);
      QMenu* menu = nullptr;
      if (!QTest::qWaitFor(
              [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
              5000)) {
        return Fail("the text's menu did not open");
      }
      for (QAction* action : menu->actions()) {
        if (EntryName(action) == entry && action->isEnabled()) {
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
          return true;
        }
      }
      menu->close();
      return Fail("the text's menu has no such entry");
    }
    if (step.control != "List" || !ListOpen()) return Fail("no such menu");
    Activate(ListWindow());
    QMenuBar* bar = list_.menus();
    for (QAction* title : bar->actions()) {
      QMenu* menu = title->menu();
      for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        if (EntryName(action) != entry || !action->isEnabled()) continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) {
          return Fail("the menu did not open");
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return true;
      }
    }
    return Fail("the list window offers no such action, enabled");
  }

  // A file dialog answered with path by its Save or Open button
  // (QFileDialog::accept). A box the dialog raises over itself (a file not
  // found, one to be replaced) is no step's to answer: it is closed and the
  // dialog answered again, retries more times, then taken as the step's
  // failure.
  void AnswerFileDialog(QFileDialog* files, const QString& path, int retries) {
    files->selectFile(path);
    // selectFile leaves the name field as it is once the field has the
    // focus, which the dialog gives it a moment after it shows: the name
    // typed there, as an operator types it.
    if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      name->setText(path);
    }
    QTimer::singleShot(200, files, [this, files, path, retries] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      const std::string said = box->text().toStdString();
      box->reject();
      if (retries > 0) {
        AnswerFileDialog(files, path, retries - 1);
      } else {
        failure_ = "the file dialog asked: " + said;
        files->reject();
      }
    });
    static_cast<QDialog*>(files)->accept();  // QFileDialog::accept, protected there
  }

  // The dialog a step opened, answered as the case says.
  void AnswerTheDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    auto* dialog = qobject_cast<QDialog*>(modal);
    auto* files = qobject_cast<QFileDialog*>(modal);
    auto* print = qobject_cast<QPrintDialog*>(modal);
    if (!dialog || (!files && !print) || answers_.empty()) {
      failure_ = "a dialog came without an answer: " + modal->windowTitle().toStdString();
      modal->close();
      return;
    }
    const std::string answer = answers_.front();
    answers_.pop_front();
    if (answer == "cancel") {
      dialog->reject();
    } else if (files) {
      AnswerFileDialog(files, QDir::current().absoluteFilePath(QString::fromStdString(answer)), 1);
    } else if (answer == "print") {
      // The dialog's last printer: Qt's PDF file, into the file named beside it.
      auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
      auto* file = print->findChild<QLineEdit*>(QStringLiteral("filename"));
      if (!printers || !file) {
        failure_ = "the print dialog has no printers or no file field";
        dialog->reject();
        return;
      }
      printers->setCurrentIndex(printers->count() - 1);
      printed_pdf_ = printing_.filePath(QStringLiteral("printed%1.pdf").arg(++prints_));
      file->setText(printed_pdf_);
      dialog->accept();  // its Print button (QPrintDialog::accept)
    } else {
      failure_ = "the print dialog is answered by print or cancel";
      dialog->reject();
    }
  }

  // printed.txt, once a page was printed.
  void WritePrinted() {
    if (printed_pdf_.isEmpty()) return;
    if (QFile::exists(printed_pdf_)) {
      Write("printed.txt", Joined(PdfWords(printed_pdf_)));
    } else {
      std::cerr << case_.name << ": the printed page is not in " << printed_pdf_.toStdString()
                << '\n';
    }
    printed_pdf_.clear();
  }

  int RowOfSlot(int slot) const {
    const std::vector<diz::ShownRow>& rows = list_.model()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].slot == slot) return static_cast<int>(i);
    }
    return -1;
  }

  // The name of the widget with the focus, as cases.txt names it.
  std::string Focused() const {
    const QWidget* focused = QApplication::focusWidget();
    if (!focused) return "";
    if (focused == list_.filter()) return "ListFilter";
    if (focused == list_.table()) return "ListRows";
    if (focused == explanation_.text()) return "Explanation";
    return focused->objectName().toStdString();
  }

  bool Check(const ReplayStep& step) {
    QString shown, expected = QString::fromStdString(step.text);
    if (step.control == "line") {
      const auto [n, text] = diz::testing_support::ExpectedLine(step);
      shown = w_.Memo1->toPlainText().split(QLatin1Char('\n')).value(n - 1);
      expected = QString::fromStdString(text);
    } else if (step.control == "text") {
      const auto [name, text] = diz::testing_support::ExpectedText(step);
      const QObject* control = w_.findChild<QWidget*>(QString::fromStdString(name));
      if (const auto* edit = qobject_cast<const QLineEdit*>(control)) shown = edit->text();
      if (const auto* label = qobject_cast<const QLabel*>(control)) shown = label->text();
      expected = QString::fromStdString(text);
    } else if (step.control == "box") {
      if (checked_boxes_ >= boxes_.size()) return Fail("no box came");
      shown = boxes_[checked_boxes_++];
    } else if (step.control == "window") {
      // "List open", "Explanation closed"
      const QString window = expected.section(QLatin1Char(' '), 0, 0);
      const bool open = window == QStringLiteral("Explanation") ? ExplanationOpen() : ListOpen();
      shown = window + (open ? QStringLiteral(" open") : QStringLiteral(" closed"));
    } else if (step.control == "focus") {
      shown = QString::fromStdString(Focused());
    } else if (step.control == "list") {
      QStringList cells;
      if (ListOpen()) {
        for (int r = 0; r < list_.model()->rowCount(); ++r) {
          cells << list_.model()->index(r, 0).data().toString();
        }
      }
      shown = cells.join(QLatin1Char(' '));
    } else if (step.control == "selected") {
      const QModelIndexList selected =
          ListOpen() ? list_.table()->selectionModel()->selectedRows() : QModelIndexList();
      if (selected.size() == 1) {
        shown = QString::number(
            list_.model()->rows()[static_cast<std::size_t>(selected.front().row())].slot);
      }
    } else {
      // entry, disabled: "List TEXT", among the list window's menus.
      const auto [window, text] = diz::testing_support::ExpectedText(step);
      expected = QString::fromStdString(text);
      shown = QStringLiteral("no such action");
      if (QMenuBar* bar = list_.menus()) {
        for (QAction* title : bar->actions()) {
          for (QAction* action : title->menu()->actions()) {
            if (EntryName(action) == expected && action->isEnabled() == (step.control == "entry")) {
              shown = expected;
            }
          }
        }
      }
    }
    return shown == expected || Fail("shows " + shown.toStdString());
  }

  void WriteResults() {
    diz::ReportOutput& out = w_.reportOutput();
    const auto sheet = out.ShownSheet();
    if (sheet) {
      out.SaveTo("report.txt");
      out.Take(diz::ReportAction::kCopy);
      const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
      Write("clipboard.txt", copied->text().toStdString());
      Write("clipboard.html", copied->html().toStdString());
      Write("heading.txt", PaintedHeading(*sheet));
    }
    std::string boxes;
    for (const QString& box : boxes_) boxes += box.toStdString() + "\n";
    Write("boxes.txt", boxes);
  }

  // The heading's lines of the sheet painted on a PDF page, each ended by "\n".
  std::string PaintedHeading(const diz::ReportSheet& sheet) {
    const QString pdf = printing_.filePath(QStringLiteral("heading.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    if (!diz::PaintSheet(printer, diz::SheetToPrint(sheet), w_.locale())) return {};
    const QStringList lines = PdfLines(pdf);
    return Joined(lines.mid(0, static_cast<qsizetype>(diz::SheetHeading(sheet).size())));
  }

  diz::TmaindizForm& w_;
  diz::CatalogueListWindow& list_;
  diz::ExplanationWindow& explanation_;
  const ReplayCase& case_;
  std::vector<QString> boxes_;
  std::size_t checked_boxes_ = 0;
  std::deque<std::string> answers_;
  QTimer answering_;
  std::string failure_;
  QTemporaryDir printing_;  // the pages printed
  QString printed_pdf_;
  int prints_ = 0;
  bool replaying_ = false;  // the case's steps, not the results after them
  bool pasting_ = false;
};

// One case in this process, from the program's start to its end.
int ReplayCaseHere(char* program, const ReplayCase& c, const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::current_path(folder);
  bool good = false;
  diz::RunHooks hooks;
  hooks.window_shown = [&](diz::TmaindizForm& shown) {
    diz::TmaindizForm* w = &shown;
    // After the first activation, which the event loop runs first.
    QTimer::singleShot(0, w, [&good, w, &c] {
      good = Driver(*w, c).Replay();
      QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    });
  };
  char* argv[] = {program, nullptr};
  int argc = 1;
  const int code = diz::RunProgram(argc, argv, hooks);
  if (code != 0) std::cerr << c.name << ": the run ended with " << code << '\n';
  return good && code == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: window_replay CASES OUT\n";
    return 2;
  }
  // The offscreen platform unless another is asked for: no display needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Its notes on what it cannot do (raise a window, grab the keyboard for a
  // menu) would bury the failures.
  static const QtMessageHandler qt_handler = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
    if (!m.startsWith(QLatin1String("This plugin does not support"))) qt_handler(type, context, m);
  });
  // Qt's own dialogs, whose widgets the steps answer, whatever the desktop offers.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  const std::vector<ReplayCase> cases = diz::testing_support::ReadReplayCasesFile(argv[1]);
  const fs::path out = fs::absolute(argv[2]);
  if (argc == 4) {
    for (const ReplayCase& c : cases) {
      if (c.name == argv[3]) return ReplayCaseHere(argv[0], c, out / c.name);
    }
    std::cerr << "window_replay: no case " << argv[3] << '\n';
    return 2;
  }
  int failed = 0;
  for (const ReplayCase& c : cases) {
    if (RunCaseProcess(fs::absolute(argv[1]), out, c) != 0) ++failed;
  }
  if (failed) std::cerr << "window_replay: " << failed << " of " << cases.size() << " failed\n";
  return failed ? 1 : 0;
}
