// The calculator window's behaviour, once for every front end: which handler
// an event runs, what it reads from the controls, what it shows, and the error
// box after a handler that failed. A front end gives its controls as a
// FormView, builds its form from the design (form_design.h) and hands every
// event to Run; it decides nothing itself.
//
// Each handler an event starts runs to its end or to its failing step
// (Calculator, calculator.h); a failure leaves the report, the edits and
// Label3 as they were and then shows the error box: the application title as
// its caption, the message with its period as its text (messages.h).
//
//   class View : public FormView { ... the toolkit's controls, its regional settings ... };
//   View view;
//   FormHandlers form(run, view, "/usr/bin/diz");  // error boxes captioned "Diz"
//   form.Run(Handler::kFormActivate);   // SpinEdit1's maximum becomes 90; slot 1's report
//   // the operator types "abc" into mat_LabeledEdit and presses "Изменения":
//   form.Run(Handler::kButton2Click);   // view.ShowErrorBox("Diz",
//                                       //   "'abc' is not a valid integer value.")
//   form.shown()->lines[0]              // "50 % Группа № 1", the report still on screen
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/run_catalogue.h"
#include "catalogue/watchers.h"
#include "handlers/calculator.h"
#include "handlers/form_design.h"
#include "report/explanation.h"
#include "report/report.h"

namespace diz {

// A front end's controls, as the handlers read and write them. Texts are
// Windows-1251; the front end converts them at its edge.
class FormView {
 public:
  virtual std::string EditText(EditField field) const = 0;
  virtual std::string ChooserText(Chooser chooser) const = 0;
  virtual void SetEditText(EditField field, const std::string& text) = 0;
  // A chooser's text set as the program sets it: no change event is raised
  // (the handlers run the chooser's handler themselves, TypeIntoChooser).
  virtual void SetChooserText(Chooser chooser, const std::string& text) = 0;
  // The decimal separator of the user's regional settings as the toolkit
  // gives it now (DecimalSepOf of its mark): every number the handlers read
  // or write takes it.
  virtual char DecimalSeparator() const = 0;
  // Memo1's text: the report's lines, one under the other.
  virtual void SetReportLines(const std::array<std::string, kReportLines>& lines) = 0;
  // Label3's caption; its size follows it.
  virtual void SetGroupText(const std::string& text) = 0;
  // A spin edit's maximum, its text left as it is and no change event raised.
  virtual void SetChooserMaximum(Chooser chooser, int maximum) = 0;
  // The error box: error icon, one OK button; after the handler has ended.
  virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;

 protected:
  ~FormView() = default;
};

class FormHandlers {
 public:
  // run: the run's catalogue, which the handlers read and store into; view:
  // the controls. Both must outlive this. program: the program file's path
  // (Windows-1251), whose name captions the error box.
  FormHandlers(RunCatalogue& run, FormView& view, std::string_view program);

  // Runs the handler an event stands for (FormActivate once the window is
  // first shown; a control's handler from the design): to its end, or to its
  // failing step and then the error box. kNone and kClose do nothing here: a
  // front end closes its window itself.
  void Run(Handler handler);

  // Shows an error of the window's own (a report that could not be saved or
  // printed) in the error box, with its period.
  void ShowError(std::string_view message);
  // The error box with text as it is (a list of a file's faults, one a line).
  void ShowErrorText(std::string_view text);

  // text typed into a chooser as the operator types it: the chooser shows
  // it, then its change handler runs (even when the text was there already).
  void TypeIntoChooser(Chooser chooser, const std::string& text);

  // The slot the slot chooser's text stands for (Calculator::SlotNumber).
  int ChosenSlot() const;

  // The separator the view gives now.
  char separator() const { return view_.DecimalSeparator(); }

  // The front end tells this when the regional settings changed: the
  // watchers are told (a list shows its numbers with the new separator; the
  // report and the edits take it at the next handler).
  void SeparatorChanged() { watchers_.Notify(); }

  // Told after every handler run (its report shown or its error box closed)
  // and after a change of the separator; Unwatch with Watch's number.
  int Watch(std::function<void()> watcher) { return watchers_.Add(std::move(watcher)); }
  void Unwatch(int id) { watchers_.Remove(id); }

  // The report on screen: the last one shown, which a failed handler leaves
  // as it was; none before the first report.
  const std::optional<Report>& shown() const { return shown_; }

  // The window's copy of the model's inputs and results; grup is the load the
  // model computes with.
  const EngineValues& fields() const { return calc_.fields(); }
  const Tdiz* model() const { return calc_.model(); }

  // How the last computation went, step by step ("Как рассчитано",
  // report/explanation.h), with the separator sep: the report on screen, or
  // the failed computation after it that left it there; none before the
  // first. Its lines are what the explanation's window shows.
  std::optional<Explanation> Explain(char sep) const;

 private:
  void FormActivate();
  void SpinEdit1Change();
  void Button2Click();
  void grup_SEChange();
  void Button1Click();

  EditTexts Edits() const;
  ChooserTexts Choosers() const;
  void Show(const std::optional<Report>& report);

  Calculator calc_;
  FormView& view_;
  std::string caption_;  // of the error box
  std::optional<Report> shown_;
  Watchers watchers_;
};

}  // namespace diz
