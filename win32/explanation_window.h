// ExplanationWindow: "Как рассчитано", how the last computation went, in a
// window of its own beside the calculator, as an ExplanationView
// (handlers/explanation_presenter.h, whose presenter decides what it shows,
// follows each handler's run while it is open, and takes the explanation out
// through the report's way out). A modeless window owned by the calculator's,
// captioned with the explanation's title, holding one read-only text (the
// lines, selectable and copyable, scrolled both ways), whose context menu is
// the edit's Copy and Select all and the explanation's menu
// (kExplanationMenu: Копировать все, Сохранить…, Печать…). Its keys (Escape
// closes, Ctrl+S, Ctrl+P) are taken by the calculator's event loop
// (TmaindizForm::TakeKeys), which hands them to the presenter.
//
//   ExplanationWindow view(instance);
//   ExplanationPresenter explanation(form, out, view);
//   view.Attach(explanation, main_window);
//   out.Take(ReportAction::kExplain);   // F1: the window shown, the focus in its text
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// form_design.h before the handlers' other text headers (MinGW's GCC 12 and
// their constants: see tests/win32/replay_test.cpp).
#include "handlers/form_design.h"
// (the rest)
#include "handlers/explanation_presenter.h"
#include "win32/top_window.h"

namespace diz::win32 {

class ExplanationWindow : public ExplanationView, private TopWindow {
 public:
  explicit ExplanationWindow(HINSTANCE instance) : TopWindow(instance) {}

  // The presenter its menu's entries go to (which must outlive it), and the
  // window it stands over.
  void Attach(ExplanationPresenter& presenter, HWND owner);
  // Whether hwnd is the window or its text.
  using TopWindow::Holds;
  using TopWindow::hwnd;

  // ExplanationView
  void ShowExplanationWindow() override;
  void CloseExplanationWindow() override;
  void ShowExplanation(const std::string& title, const std::vector<std::string>& lines) override;

 private:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override;
  void Layout(int dpi) override;
  HWND FirstFocus() const override { return text_; }

  static LRESULT CALLBACK TextProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                   DWORD_PTR self);
  // The text's context menu at screen point (x, y), or by its top-left
  // corner when the keyboard asked for it (-1, -1).
  void TextMenu(int x, int y);

  ExplanationPresenter* presenter_ = nullptr;
  HWND text_ = nullptr;
};

}  // namespace diz::win32
