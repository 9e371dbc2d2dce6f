// The table of operator's cases (tests/replay/cases.txt) replayed in the Qt
// window, the program's whole run for each case:
//
//   window_replay CASES OUT
//
// Each case runs as a process of its own (window_replay CASES OUT NAME) in
// the folder OUT/NAME, made afresh, with the locale's decimal mark set as the
// user's locale would set it: LC_NUMERIC names a locale whose mark is the
// case's separator. The window is driven as an operator drives it (keys typed
// one by one, Ctrl+V, mouse clicks, the Up and Down keys), each "expect" step
// is checked against the controls and the error boxes, and the case leaves
// the results cases.txt names:
//   report.txt      saved through SaveReportTo, as "Сохранить отчет…" saves it
//   clipboard.txt   the clipboard's text and HTML after "Копировать отчет",
//   clipboard.html  read back from the application's clipboard
//   heading.txt     the heading's lines of the page PrintReportOn printed to a
//                   PDF, as pdftotext reads them
//   boxes.txt       the error boxes' texts
//   DVI.Tex, diz0.PAS   written at the end, after the close button
// A failed expectation is named on standard error ("NAME: expect line 2 ...:
// shows ..."); the exit code is then 1, 0 when every case held. The window
// runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "qt/maindiz.h"
#include "qt/program.h"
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

// The window driven through one case's steps.
class Driver {
 public:
  Driver(diz::TmaindizForm& w, const ReplayCase& c) : w_(w), case_(c) {
    w_.setErrorBox([this](const QString&, const QString& text) { boxes_.push_back(text); });
  }

  // Every step, then the results; false when an expectation failed.
  bool Replay() {
    w_.activateWindow();
    if (!QTest::qWaitForWindowActive(&w_))
      std::cerr << case_.name << ": the window is not active\n";
    bool good = true;
    for (const ReplayStep& step : case_.steps) good = Take(step) && good;
    // The focus leaves the last control, as it does for the close button.
    w_.BitBtn1->setFocus();
    WriteResults();
    return good;
  }

 private:
  bool Fail(const ReplayStep& step, const std::string& why) {
    std::cerr << case_.name << ": " << step.verb << ' ' << step.control << ' ' << step.text << ": "
              << why << '\n';
    return false;
  }

  bool Take(const ReplayStep& step) {
    if (step.verb == "expect") return Check(step);
    auto* control = w_.findChild<QWidget*>(QString::fromStdString(step.control));
    if (!control) return Fail(step, "no such control");
    const QString text = QString::fromStdString(step.text);
    if (step.verb == "click") {
      QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    } else if (step.verb == "type") {
      diz::testing_support::Type(qobject_cast<QLineEdit*>(control), text);
    } else if (step.verb == "paste") {
      QGuiApplication::clipboard()->setText(text);
      control->setFocus();
      qobject_cast<QLineEdit*>(control)->selectAll();
      QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    } else {
      control->setFocus();
      QTest::keyClick(control, step.verb == "up" ? Qt::Key_Up : Qt::Key_Down);
    }
    return true;
  }

  bool Check(const ReplayStep& step) {
    QString shown, expected;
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
    } else {
      if (checked_boxes_ >= boxes_.size()) return Fail(step, "no box came");
      shown = boxes_[checked_boxes_++];
      expected = QString::fromStdString(step.text);
    }
    return shown == expected || Fail(step, "shows " + shown.toStdString());
  }

  void WriteResults() {
    w_.SaveReportTo(QStringLiteral("report.txt"));
    w_.CopyReport();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    Write("clipboard.txt", copied->text().toStdString());
    Write("clipboard.html", copied->html().toStdString());
    Write("heading.txt", PrintedHeading());
    std::string boxes;
    for (const QString& box : boxes_) boxes += box.toStdString() + "\n";
    Write("boxes.txt", boxes);
  }

  // The heading's lines of the printed page, each ended by "\n".
  std::string PrintedHeading() {
    const auto sheet = w_.ShownReportSheet();
    if (!sheet) return {};
    const QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    if (!w_.PrintReportOn(printer)) return {};
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    pdftotext.waitForFinished(60000);
    std::string heading;
    std::size_t lines = diz::SheetHeading(*sheet).size();
    for (const QString& line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\n')) {
      if (lines == 0) break;
      if (line.trimmed().isEmpty()) continue;
      heading += line.trimmed().toStdString() + "\n";
      --lines;
    }
    return heading;
  }

  diz::TmaindizForm& w_;
  const ReplayCase& case_;
  std::vector<QString> boxes_;
  std::size_t checked_boxes_ = 0;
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
