// The window program with one scripted step, for the tests that need it as a
// process of its own (signals, two windows in one folder):
//
//   store_and_wait SLOT STROKE [box]
//
// Once the window is up it chooses slot SLOT, types STROKE into the stroke edit,
// presses "Изменения" and prints "stored"; then the window stays open until
// something ends the run. With "box" it goes on to type a material code that is
// no integer and press "Изменения" again, and prints "box" once the error box is
// open. The exit code is the program's. Instead of the fatal report's box it
// prints "fatal box"; the box offered after a failed save prints "save box"
// and is answered "Отмена".
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "qt/maindiz.h"
#include "qt/program.h"
#include "tests/qt/typing.h"

namespace {

void Say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

// Says "box" once a modal box is open, looking again at every turn of the
// event loop until then.
void SayOnceTheBoxIsOpen() {
  if (QApplication::activeModalWidget()) {
    Say("box");
    return;
  }
  QTimer::singleShot(1, &SayOnceTheBoxIsOpen);
}

}  // namespace

int main(int argc, char** argv) {
  using diz::testing_support::Type;
  if (argc < 3) return 2;
  const QString slot = QString::fromLocal8Bit(argv[1]);
  const QString stroke = QString::fromLocal8Bit(argv[2]);
  const bool box = argc > 3 && std::strcmp(argv[3], "box") == 0;

  diz::RunHooks hooks;
  hooks.window_shown = [&](diz::TmaindizForm& shown) {
    diz::TmaindizForm* w = &shown;
    QTimer::singleShot(0, w, [&, w] {
      Type(w->SpinEdit1, slot);
      Type(w->ss_LabeledEdit, stroke);
      QTest::mouseClick(w->Button2, Qt::LeftButton);
      Say("stored");
      if (!box) return;
      QTimer::singleShot(0, &SayOnceTheBoxIsOpen);  // runs inside the box's own event loop
      Type(w->mat_LabeledEdit, QStringLiteral("abc"));
      QTest::mouseClick(w->Button2, Qt::LeftButton);
    });
  };
  hooks.fatal_box = [](const QString&, const QString&) { Say("fatal box"); };
  hooks.save_failed_box = [](const QString&, const QString&) {
    Say("save box");
    return diz::SaveAnswer::kCancel;
  };
  int app_argc = 1;
  return diz::RunProgram(app_argc, argv, hooks);
}
