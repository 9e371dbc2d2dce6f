#include "handlers/form_handlers.h"

#include <exception>

#include "report/messages.h"
#include "text/numtext.h"

namespace diz {

FormHandlers::FormHandlers(RunCatalogue& run, FormView& view, std::string_view program)
    : calc_(run), view_(view), caption_(ApplicationTitle(program)) {}

void FormHandlers::Run(Handler handler) {
  std::string message;
  try {
    switch (handler) {
      case Handler::kNone:
      case Handler::kClose:
        return;
      case Handler::kFormActivate:
        FormActivate();
        return;
      case Handler::kButton2Click:
        Button2Click();
        return;
      case Handler::kSpinEdit1Change:
        SpinEdit1Change();
        return;
      case Handler::kgrup_SEChange:
        grup_SEChange();
        return;
      case Handler::kButton1Click:
        Button1Click();
        return;
    }
    return;
  } catch (const std::exception& e) {
    message = ErrorMessage(e);
  }
  ShowError(message);
}

std::optional<Explanation> FormHandlers::Explain(char sep) const {
  if (!calc_.model()) return std::nullopt;
  return diz::Explain(calc_.trace(), calc_.traced_group(), sep);
}

void FormHandlers::ShowError(std::string_view message) {
  view_.ShowErrorBox(caption_, MessageBoxText(message));
}

void FormHandlers::FormActivate() {
  const FormControl& slot = kMaindizForm.ChooserControl(Chooser::kSlot);
  view_.SetChooserMaximum(Chooser::kSlot, slot.maximum_after_activation);
  Show(calc_.Activate(Choosers(), DecimalSep()));
}

void FormHandlers::SpinEdit1Change() {
  Show(calc_.ChooseSlot(Choosers(), DecimalSep()));
}

void FormHandlers::Button2Click() {
  Show(calc_.Store(Edits(), Choosers(), DecimalSep()));
}

void FormHandlers::grup_SEChange() {
  Show(calc_.ApplyGroup(Edits(), Choosers(), DecimalSep()));
}

void FormHandlers::Button1Click() {
  grup_SEChange();
}

EditTexts FormHandlers::Edits() const {
  EditTexts edits;
  for (EditField field : kEditFields) edits[field] = view_.EditText(field);
  return edits;
}

ChooserTexts FormHandlers::Choosers() const {
  return {view_.ChooserText(Chooser::kSlot), view_.ChooserText(Chooser::kGroup)};
}

void FormHandlers::Show(const std::optional<Report>& report) {
  if (!report) return;
  shown_ = report;
  view_.SetReportLines(report->lines);
  view_.SetGroupText(report->lines.front());
  for (EditField field : kEditFields) view_.SetEditText(field, (*report)[field]);
}

}  // namespace diz
