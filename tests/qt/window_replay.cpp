// The window program replaying an operator's steps, for the browser edition's
// test, which takes the same steps in the page and compares the files that
// both give:
//
//   window_replay < steps
//
// Each line of standard input (UTF-8) is one step:
//   type CONTROL TEXT   types TEXT into the edit or chooser CONTROL (its name in
//                       the window), replacing what it holds; TEXT may be empty
//   click CONTROL       clicks the button CONTROL (Button1, Button2)
// After the last step the window closes as by its close button, so DVI.Tex and
// diz0.PAS are written into the working directory. An error box stops nothing:
// its text goes to standard output as "box: TEXT". The exit code is the program's.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "qt/maindiz.h"
#include "qt/program.h"
#include "tests/qt/typing.h"

namespace {

struct Step {
  std::string verb, control, text;
};

// "verb control text": the text is everything after the second blank.
Step ParseStep(const std::string& line) {
  Step step;
  const std::size_t verb_end = line.find(' ');
  step.verb = line.substr(0, verb_end);
  if (verb_end == std::string::npos) return step;
  const std::size_t control_end = line.find(' ', verb_end + 1);
  step.control = line.substr(verb_end + 1, control_end - verb_end - 1);
  if (control_end != std::string::npos) step.text = line.substr(control_end + 1);
  return step;
}

// Takes the steps in order; false, with a message, on a step it does not know.
bool Replay(diz::TmaindizForm& w, const std::vector<Step>& steps) {
  const std::map<std::string, QLineEdit*> fields = {{"nn_LabeledEdit", w.nn_LabeledEdit},
                                                    {"kvt_LabeledEdit", w.kvt_LabeledEdit},
                                                    {"dd_LabeledEdit", w.dd_LabeledEdit},
                                                    {"ss_LabeledEdit", w.ss_LabeledEdit},
                                                    {"mat_LabeledEdit", w.mat_LabeledEdit},
                                                    {"pol_LabeledEdit", w.pol_LabeledEdit},
                                                    {"nazv_LabeledEdit", w.nazv_LabeledEdit},
                                                    {"SpinEdit1", w.SpinEdit1},
                                                    {"grup_SE", w.grup_SE}};
  const std::map<std::string, QPushButton*> buttons = {{"Button1", w.Button1},
                                                       {"Button2", w.Button2}};
  for (const Step& step : steps) {
    if (step.verb == "type" && fields.count(step.control)) {
      diz::testing_support::Type(fields.at(step.control), QString::fromStdString(step.text));
    } else if (step.verb == "click" && buttons.count(step.control)) {
      QTest::mouseClick(buttons.at(step.control), Qt::LeftButton);
    } else {
      std::cerr << "window_replay: unknown step: " << step.verb << ' ' << step.control << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Step> steps;
  for (std::string line; std::getline(std::cin, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) steps.push_back(ParseStep(line));
  }
  bool replayed = false;
  diz::RunHooks hooks;
  hooks.window_shown = [&](diz::TmaindizForm& shown) {
    diz::TmaindizForm* w = &shown;
    w->setErrorBox([](const QString&, const QString& text) {
      std::printf("box: %s\n", text.toStdString().c_str());
      std::fflush(stdout);
    });
    // After the first activation, which the event loop runs first.
    QTimer::singleShot(0, w, [&, w] {
      replayed = Replay(*w, steps);
      w->close();
    });
  };
  int app_argc = argc > 0 ? 1 : 0;
  const int code = diz::RunProgram(app_argc, argv, hooks);
  return replayed ? code : 2;
}
