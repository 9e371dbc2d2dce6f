// "Как рассчитано": the window of the explanation (report/explanation.h),
// once for every front end. F1 or the report's menu entry "Как рассчитано…"
// opens it beside the calculator (a dialog on the page) with the explanation
// of the last computation, and while it is open it follows each handler's
// run: the report on screen, or a failed computation's steps up to the step
// that failed. Its text is selectable and copyable; its menu
// (kExplanationMenu: "Копировать все", "Сохранить…", "Печать…", Ctrl+S and
// Ctrl+P there) takes the explanation out through the report's way out
// (ReportOutput, OutputDocument::kExplanation); Escape closes it.
//
//   class View : public ExplanationView { ... the toolkit's window ... };
//   ExplanationPresenter explanation(form, out, view);   // out: the window's ReportOutput
//   out.Take(ReportAction::kExplain);   // F1: view.ShowExplanationWindow(); view.ShowExplanation(
//                                       //   "Как рассчитано: двигатель № 1 в каталоге, группа
//                                       //    нагрузки 1", the lines)
//   form.Run(Handler::kSpinEdit1Change);  // slot 6 chosen: the window shows slot 6's
//   explanation.Take(ReportAction::kCopy);  // the explanation onto the clipboard
#pragma once

#include <string>
#include <vector>

#include "handlers/form_handlers.h"
#include "handlers/report_output.h"

namespace diz {

class ExplanationView {
 public:
  // The window made beside the calculator, or brought forward, with the focus
  // in its text.
  virtual void ShowExplanationWindow() = 0;
  virtual void CloseExplanationWindow() = 0;
  // Its caption and its lines (Windows-1251), replacing what it shows.
  virtual void ShowExplanation(const std::string& title, const std::vector<std::string>& lines) = 0;

 protected:
  ~ExplanationView() = default;
};

class ExplanationPresenter {
 public:
  // form: the window's handlers; out: its report's way out, whose "Как
  // рассчитано…" this presenter answers; view: the explanation's window. All
  // must outlive this.
  ExplanationPresenter(FormHandlers& form, ReportOutput& out, ExplanationView& view);
  ~ExplanationPresenter();
  ExplanationPresenter(const ExplanationPresenter&) = delete;
  ExplanationPresenter& operator=(const ExplanationPresenter&) = delete;

  // Shows the window with the explanation of the last computation (nothing
  // before the first report).
  void Open();
  void Close();
  bool IsOpen() const { return open_; }

  // An entry of its menu, or its Ctrl key, on the explanation.
  void Take(ReportAction action);

 private:
  void Show();

  FormHandlers& form_;
  ReportOutput& out_;
  ExplanationView& view_;
  int watch_ = 0;
  bool open_ = false;
};

}  // namespace diz
