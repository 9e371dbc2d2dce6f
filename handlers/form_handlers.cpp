/*
 * Carries an event from the view's texts through the calculator and back to the view. Run picks
 * the handler, which reads the choosers, and for a store or a group change the edits too, then
 * hands the calculator's result to Show, the one place that writes the report, the group text and
 * the edits. An exception from the calculator skips Show, so the screen keeps its last report
 * while Run shows the error box.
 */
#include "handlers/form_handlers.h"

#include <exception>

#include "report/messages.h"
#include "text/numtext.h"

namespace diz {

FormHandlers::FormHandlers(RunCatalogue& run, FormView& view, std::string_view program)
    : calc_(run), view_(view), caption_(ApplicationTitle(program)) {}

void FormHandlers::Run(Handler handler) {
  // Returns ahead of the notification below, so these two events do not reach the watchers.
  if (handler == Handler::kNone || handler == Handler::kClose) return;
  std::string message;
  bool failed = false;
  try {
    switch (handler) {
      case Handler::kNone:
      case Handler::kClose:
        break;
      case Handler::kFormActivate:
        FormActivate();
        break;
      case Handler::kButton2Click:
        Button2Click();
        break;
      case Handler::kSpinEdit1Change:
        SpinEdit1Change();
        break;
      case Handler::kgrup_SEChange:
        grup_SEChange();
        break;
      case Handler::kButton1Click:
        Button1Click();
        break;
    }
  } catch (const std::exception& e) {
    message = ErrorMessage(e);
    failed = true;
  }
  // The message was copied out of the exception, so the box opens after the catch block has ended.
  // The watchers are told after success and failure alike.
  if (failed) ShowError(message);
  watchers_.Notify();
}

std::optional<Explanation> FormHandlers::Explain(char sep) const {
  // Before there is a model there is no computation to explain.
  if (!calc_.model()) return std::nullopt;
  return diz::Explain(calc_.trace(), calc_.traced_group(), sep);
}

void FormHandlers::ShowError(std::string_view message) {
  ShowErrorText(MessageBoxText(message));
}

void FormHandlers::ShowErrorText(std::string_view text) {
  view_.ShowErrorBox(caption_, std::string(text));
}

void FormHandlers::TypeIntoChooser(Chooser chooser, const std::string& text) {
  view_.SetChooserText(chooser, text);
  Run(kMaindizForm.ChooserControl(chooser).handler);
}

int FormHandlers::ChosenSlot() const {
  return Calculator::SlotNumber(view_.ChooserText(Chooser::kSlot));
}

void FormHandlers::FormActivate() {
  const FormControl& slot = kMaindizForm.ChooserControl(Chooser::kSlot);
  // Raised before the calculator runs, so the new maximum stays even when Activate throws.
  view_.SetChooserMaximum(Chooser::kSlot, slot.maximum_after_activation);
  Show(calc_.Activate(Choosers(), separator()));
}

void FormHandlers::SpinEdit1Change() {
  Show(calc_.ChooseSlot(Choosers(), separator()));
}

void FormHandlers::Button2Click() {
  Show(calc_.Store(Edits(), Choosers(), separator()));
}

void FormHandlers::grup_SEChange() {
  Show(calc_.ApplyGroup(Edits(), Choosers(), separator()));
}

void FormHandlers::Button1Click() {
  // Calls the handler directly, not through Run, so one click gives one notification and at most
  // one error box.
  grup_SEChange();
}

EditTexts FormHandlers::Edits() const {
  EditTexts edits;
  for (const EditField field : kEditFields) edits[field] = view_.EditText(field);
  return edits;
}

ChooserTexts FormHandlers::Choosers() const {
  return {view_.ChooserText(Chooser::kSlot), view_.ChooserText(Chooser::kGroup)};
}

void FormHandlers::Show(const std::optional<Report>& report) {
  // Without a report the screen and shown_ stay as they are.
  if (!report) return;
  shown_ = report;
  view_.SetReportLines(report->lines);
  view_.SetGroupText(report->lines.front());
  for (EditField field : kEditFields) view_.SetEditText(field, (*report)[field]);
}

}  // namespace diz
