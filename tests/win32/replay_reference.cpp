// The replay of window_replay's steps (tests/qt/window_replay.cpp) on the
// shared handlers alone, for a build without the Qt window: the Calculator
// (report/calculator.h) gets the texts that the window's controls would hold
// after each step, and its change events in the order the window raises them
// (a spin edit's text changes once per typed character, and is corrected when
// the focus leaves it), then the end steps write DVI.Tex and diz0.PAS into the
// working folder. An error prints "box: TEXT" as window_replay does.
//
//   replay_reference < steps.txt
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "catalogue/run_catalogue.h"
#include "handlers/calculator.h"
#include "handlers/spin_rules.h"
#include "report/groups.h"
#include "report/messages.h"
#include "text/cp1251.h"
#include "text/numtext.h"

namespace {

using diz::Calculator;
using diz::ChooserTexts;
using diz::EditTexts;
using diz::Report;

class Replay {
 public:
  explicit Replay(diz::RunCatalogue& run) : calc_(run) {
    Show(calc_.Activate(choosers_, diz::DecimalSep()));
  }

  void Type(const std::string& control, const std::string& utf8) {
    Focus(control);
    const std::string text = diz::Utf8ToCp1251(utf8);
    if (control == "SpinEdit1" || control == "grup_SE") {
      std::string& field = control == "SpinEdit1" ? choosers_.slot : choosers_.group;
      // Select all, then one character at a time: a change for each new text.
      std::string typed;
      if (text.empty()) SetSpin(control, field, "");
      for (char c : text) {
        if (!diz::SpinAccepts(static_cast<unsigned char>(c), diz::DecimalSep())) continue;
        typed += c;
        SetSpin(control, field, typed);
      }
      return;
    }
    *Edit(control) = text;
  }

  void Click(const std::string& control) {
    Focus(control);
    if (control == "Button2")
      Run([&] { return calc_.Store(edits_, choosers_, diz::DecimalSep()); });
    if (control == "Button1")
      Run([&] { return calc_.ApplyGroup(edits_, choosers_, diz::DecimalSep()); });
  }

 private:
  std::string* Edit(const std::string& name) {
    const std::map<std::string, std::string*> edits = {
        {"nn_LabeledEdit", &edits_.obor0}, {"kvt_LabeledEdit", &edits_.moch0},
        {"dd_LabeledEdit", &edits_.DD},    {"ss_LabeledEdit", &edits_.SS},
        {"mat_LabeledEdit", &edits_.mat},  {"pol_LabeledEdit", &edits_.bb},
        {"nazv_LabeledEdit", &edits_.nazv}};
    return edits.at(name);
  }

  // The focus moves to control; a spin edit it leaves corrects its text.
  void Focus(const std::string& control) {
    if (focus_ == "SpinEdit1") {
      if (auto c = diz::SpinCorrection(choosers_.slot, 1, diz::SAM40)) {
        SetSpin(focus_, choosers_.slot, *c);
      }
    } else if (focus_ == "grup_SE") {
      if (auto c = diz::SpinCorrection(choosers_.group, 1, diz::kGroupCount)) {
        SetSpin(focus_, choosers_.group, *c);
      }
    }
    focus_ = control;
  }

  void SetSpin(const std::string& control, std::string& field, const std::string& text) {
    if (field == text) return;
    field = text;
    if (control == "SpinEdit1") {
      Run([&] { return calc_.ChooseSlot(choosers_, diz::DecimalSep()); });
    } else {
      Run([&] { return calc_.ApplyGroup(edits_, choosers_, diz::DecimalSep()); });
    }
  }

  template <typename Handler>
  void Run(Handler handler) {
    try {
      Show(handler());
    } catch (const std::exception& e) {
      std::cout << "box: " << diz::Cp1251ToUtf8(diz::MessageBoxText(diz::ErrorMessage(e)))
                << std::endl;
    }
  }

  void Show(const std::optional<Report>& report) {
    if (report) edits_ = *report;
  }

  Calculator calc_;
  ChooserTexts choosers_;
  EditTexts edits_;
  std::string focus_ = "Memo1";
};

}  // namespace

int main() {
  diz::SetDecimalSep('.');
  diz::RunCatalogue run;
  run.Load(diz::kCatalogueFileName);
  {
    Replay replay(run);
    for (std::string line; std::getline(std::cin, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      const std::size_t verb_end = line.find(' ');
      const std::string verb = line.substr(0, verb_end);
      const std::size_t control_end = line.find(' ', verb_end + 1);
      const std::string control = line.substr(verb_end + 1, control_end - verb_end - 1);
      const std::string text = control_end == std::string::npos ? "" : line.substr(control_end + 1);
      if (verb == "type") {
        replay.Type(control, text);
      } else if (verb == "click") {
        replay.Click(control);
      } else {
        std::cerr << "replay_reference: unknown step: " << line << '\n';
        return 2;
      }
    }
  }
  run.SaveAndExport(diz::kCatalogueFileName, diz::kSourceTableFileName);
  return 0;
}
