// The calculator window's handlers without the window: what happens, and in
// which order, when the window is first shown (Activate), when the slot
// chooser changes (ChooseSlot), when "Изменения" is pressed (Store) and when
// the group chooser changes or "Нулевой расчет" is pressed (ApplyGroup). A
// front end (the Qt window, the Windows program, the browser page) hands over the texts its
// controls hold and shows what comes back, so the rules live here once.
//
// It keeps what the window keeps: the engine model (none until Activate), the
// window's own copy of the model's inputs and results (fields(); grup is the
// load the model computes with, 0 until a group is applied), the texts the last
// report put into the edits, and it stores into the run's working catalogue
// (RunCatalogue::StoreInto, which marks the slot).
//
// A handler returns the report to show: its 19 lines (line 1 is also the
// group text beside the group chooser) and the seven edits' new texts. Or it
// raises the error for the error box (ErrorMessage, messages.h), having kept
// what it did before the failing step: values read before a failing read stay
// in fields(), the model keeps the inputs handed to it, and nothing is shown
// or stored. Before Activate the other handlers do nothing and return nullopt.
//
// The model writes each computation into the calculator's trace (trace(),
// model/trace.h): Activate's calibration, and the engine's steps of the last
// Recalc, a failing step with its error; with the slot and the group the
// choosers named (trace().slot, traced_group()), the report's explanation is
// written from it (report/explanation.h). A handler that fails before the
// model computes leaves it as it was.
//
// Example, on the built-in catalogue (texts Windows-1251, shown here as UTF-8):
// clang-format off
//   RunCatalogue run;
//   run.Start(dvi_);
//   Calculator calc(run);
//   Report r = calc.Activate({"1", "1"}, '.');  // slot 1 at load 0: lines[0] "50 % Группа № 1",
//                                               // lines[16] "постоянная времени двигателя 0"
//   r = *calc.ChooseSlot({"6", "1"}, '.');      // slot 6, still at load 0
//   r = *calc.ApplyGroup(r, {"6", "1"}, '.');   // load 50: lines[15] "постоянная времени судна 200",
//                                               // lines[16] "постоянная времени двигателя 5";
//                                               // slot 6 stored back, run.stored().Contains(6)
//   EditTexts typed = r;  typed.mat = "abc";
//   calc.Store(typed, {"6", "1"}, '.');         // throws ConvertError "'abc' is not a valid integer value"
// clang-format on
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/run_catalogue.h"
#include "model/diz.h"
#include "report/report.h"
#include "text/numtext.h"

namespace diz {

// The texts of the two choosers: the catalogue slot and the load group.
struct ChooserTexts {
  std::string slot = "1";
  std::string group = "1";
};

class Calculator {
 public:
  // The handlers read slots of run's working catalogue and store into them;
  // run must outlive the calculator.
  explicit Calculator(RunCatalogue& run);

  // The window's first showing: a new model calibrated on slot 6 of the
  // catalogue, then the report of the chosen slot at the present load. May
  // run again: a new model then takes the place of the old one.
  Report Activate(const ChooserTexts& choosers, char sep);

  // A change of the slot chooser: the chosen slot at the present load.
  std::optional<Report> ChooseSlot(const ChooserTexts& choosers, char sep);

  // "Изменения": the edits read (reals tolerantly, the codes strictly, keeping
  // their low 8 bits; a real still showing as the last report wrote it reads as
  // the value it shows), computed at the present load, and stored into the
  // chosen slot as the new edit texts read back (the name cut to 10 characters).
  std::optional<Report> Store(const EditTexts& edits, const ChooserTexts& choosers, char sep);

  // A change of the group chooser, and "Нулевой расчет": the chosen group's
  // load becomes the present load, then as Store.
  std::optional<Report> ApplyGroup(const EditTexts& edits, const ChooserTexts& choosers, char sep);

  // The slot (1..90) and the group (1..6) a chooser's text stands for: its value
  // under the spin-edit rules (spin_rules.h), a value outside the limits (typed,
  // not yet corrected on leaving the field) counting as the nearer limit.
  //   SlotNumber("") == 1    SlotNumber("95") == 90    GroupNumber("-3") == 1
  static int SlotNumber(std::string_view text);
  static int GroupNumber(std::string_view text);

  const EngineValues& fields() const { return fields_; }
  const Tdiz* model() const { return model_ ? &*model_ : nullptr; }

  // The model's account of the last computation, and the group chooser's group
  // at it; empty (nothing ran) before Activate.
  const ModelTrace& trace() const { return trace_; }
  int traced_group() const { return traced_group_; }

 private:
  // Recalc, the fields taken from the model, and the report of them for the
  // choosers' slot and group; the edits' texts are remembered as shown.
  Report ComputeReport(const ChooserTexts& choosers, char sep);
  // The trace attached to the model for the choosers' slot and group.
  void Trace(const ChooserTexts& choosers);

  RunCatalogue& run_;
  std::optional<Tdiz> model_;
  EngineValues fields_;
  EditTexts shown_;  // the texts the last report put into the edits
  ModelTrace trace_;
  int traced_group_ = 1;
};

}  // namespace diz
