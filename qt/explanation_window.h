// The explanation's window ("Как рассчитано", handlers/explanation_presenter.h)
// beside the calculator's, in Qt widgets: a read-only text holding the
// explanation's lines, selectable by the mouse and the keys and copyable, its
// caption and its screen reader's name the title the presenter gives. It only
// shows what the presenter decides and hands on what the operator asks: its
// text's menu (the text's own Copy and Select all, then kExplanationMenu's
// entries) and those entries' Ctrl keys as actionChosen, Escape and the
// frame's close button as closeAsked. The window is made at its first opening
// and placed beside the calculator then (to its right where the screen has
// room, else to its left); the calculator's window owns it.
//
//   ExplanationWindow view(calculator);                 // no window yet
//   ExplanationPresenter explanation(form, out, view);  // out: the calculator's ReportOutput
//   connect(&view, &ExplanationWindow::actionChosen, ... explanation.Take(action));
//   connect(&view, &ExplanationWindow::closeAsked, ... explanation.Close());
//   out.Take(ReportAction::kExplain);  // F1: made, shown, the focus in its text, captioned
//                                      // "Как рассчитано: двигатель № 1 в каталоге, группа
//                                      //  нагрузки 1"
//   // Ctrl+S in it: actionChosen(ReportAction::kSave); Escape: closeAsked()
#pragma once

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "handlers/explanation_presenter.h"
#include "handlers/report_menu.h"

namespace diz {

class ExplanationWindow : public QObject, public ExplanationView {
  Q_OBJECT

 public:
  // owner: the calculator's window, which the explanation stands beside and
  // gives the focus back to when it closes.
  explicit ExplanationWindow(QWidget* owner);
  ~ExplanationWindow() override;

  // The window and its text once it was first opened; nullptr before.
  QWidget* window() const { return window_; }
  QPlainTextEdit* text() const { return text_; }
  bool isOpen() const { return window_ && window_->isVisible(); }

 signals:
  // The window made, at its first opening (before it is shown).
  void made(QWidget* window);
  // An entry of kExplanationMenu, from the menu or by its Ctrl key.
  void actionChosen(diz::ReportAction action);
  // Escape, or the frame's close button.
  void closeAsked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ExplanationView
  void ShowExplanationWindow() override;
  void CloseExplanationWindow() override;
  void ShowExplanation(const std::string& title, const std::vector<std::string>& lines) override;

  void Make();
  void PlaceBesideOwner();
  void ShowMenu(const QPoint& pos);

  QWidget* owner_;
  QPointer<QWidget> window_;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace diz
