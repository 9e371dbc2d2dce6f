/*
 * Keeps the explanation window in step with the form: the form's watch redraws it while it is
 * open, and the output's explainer opens it. Both callbacks hold this, so the destructor takes
 * both back.
 */
#include "handlers/explanation_presenter.h"

#include "report/explanation.h"

namespace diz {

ExplanationPresenter::ExplanationPresenter(FormHandlers& form, ReportOutput& out,
                                           ExplanationView& view)
    : form_(form), out_(out), view_(view) {
  watch_ = form_.Watch([this] {
    if (open_) Show();
  });
  out_.SetExplainer([this] { Open(); });
}

ExplanationPresenter::~ExplanationPresenter() {
  form_.Unwatch(watch_);
  out_.SetExplainer({});
}

void ExplanationPresenter::Open() {
  // With nothing to explain, no window is opened.
  if (!form_.Explain(form_.separator())) return;
  open_ = true;
  view_.ShowExplanationWindow();
  Show();
}

void ExplanationPresenter::Close() {
  if (!open_) return;
  open_ = false;
  view_.CloseExplanationWindow();
}

void ExplanationPresenter::Show() {
  const std::optional<Explanation> explanation = form_.Explain(form_.separator());
  // What the window showed before stays.
  if (!explanation) return;
  view_.ShowExplanation(ExplanationTitle(*explanation), explanation->lines);
}

void ExplanationPresenter::Take(ReportAction action) {
  if (action == ReportAction::kExplain) return;
  out_.Take(action, OutputDocument::kExplanation);
}

}  // namespace diz
