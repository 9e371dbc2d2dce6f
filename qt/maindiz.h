// TmaindizForm: the calculator's only window, in Qt widgets. It only wires:
// every control, its place, text, tab stop, accessible name and event comes
// from the design table (kMaindizForm, handlers/form_design.h); every event
// is handed to FormHandlers (handlers/form_handlers.h), which runs the
// handler the design names for it, reads and writes the controls through this
// window as its FormView, and shows the error box after a handler that failed.
//
// The report on screen leaves the window through Memo1's menu and its Ctrl
// keys (kReportMenu), both handed to the report's presenter (ReportOutput,
// handlers/report_output.h) with Qt's dialogs and painter (qt/report_output.h).
// The window works from the keyboard alone: Tab in the design's order,
// Up/Down in the choosers, Enter or Space on a focused button, Alt+C for Close.
// The catalogue's list (qt/catalogue_list_window.h) opens by Ctrl+F or F4
// anywhere in the window and by "Каталог…" in the slot chooser's menu; a row
// picked there is typed into the slot chooser. Ctrl+Z, Ctrl+Y and
// Ctrl+Shift+Z take the catalogue's undo and redo where the focus is not in
// a text field (on Memo1 and the buttons); an edit or a spin edit keeps them
// for its own text.
//
// The decimal separator is the one of the window's regional settings (its
// locale(): the system's unless one is set); when they change, the handlers
// are told (FormHandlers::SeparatorChanged) and an open list shows it.
//
//   TmaindizForm window(run);   // run: the RunCatalogue the handlers store into
//   window.show();              // first shown: FormActivate, slot 1's report
//   window.SpinEdit1->setText("6");        // SpinEdit1Change: slot 6's report
//   window.reportOutput().ShownSheet()->slot == 6
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <map>

#include "handlers/form_handlers.h"
#include "handlers/report_output.h"
#include "qt/catalogue_list_window.h"
#include "qt/labeled_edit.h"
#include "qt/report_output.h"
#include "qt/spin_edit.h"

namespace diz {

class TmaindizForm : public QWidget, private FormView {
  Q_OBJECT

 public:
  // The handlers work on run's catalogue, which must outlive the window.
  explicit TmaindizForm(RunCatalogue& run, QWidget* parent = nullptr);
  ~TmaindizForm() override;

  // Shows an error box (caption, text) in place of the modal one, for tests
  // that read the box without its event loop.
  using ErrorBox = std::function<void(const QString& caption, const QString& text)>;
  void setErrorBox(ErrorBox box) { error_box_ = std::move(box); }

  // The report's way out: Memo1's menu and the Ctrl keys hand their actions to it.
  ReportOutput& reportOutput() { return report_; }
  // The catalogue's list, shown or brought forward, its filter field focused.
  void OpenCatalogueList() { list_.presenter().Open(); }
  // The list's window and its presenter, which lives as long as this window.
  CatalogueListWindow& catalogueList() { return list_; }

  // The controls, in the order of their declaration in the design.
  QPlainTextEdit* Memo1;
  QPushButton* BitBtn1;
  LabeledEdit* nn_LabeledEdit;
  LabeledEdit* kvt_LabeledEdit;
  LabeledEdit* dd_LabeledEdit;
  LabeledEdit* ss_LabeledEdit;
  LabeledEdit* mat_LabeledEdit;
  LabeledEdit* pol_LabeledEdit;
  QPushButton* Button2;
  SpinEdit* SpinEdit1;
  LabeledEdit* nazv_LabeledEdit;
  QLabel* Label3;
  SpinEdit* grup_SE;
  QPushButton* Button1;

  // The window's copy of the model's inputs and results; grup is the load the
  // model computes with.
  const EngineValues& fields() const { return form_.fields(); }
  const Tdiz* model() const { return form_.model(); }

 protected:
  void showEvent(QShowEvent* event) override;
  // The list closes with the window.
  void closeEvent(QCloseEvent* event) override;
  // A change of the regional settings: the handlers told.
  void changeEvent(QEvent* event) override;
  // Enter on a focused button presses it, as Space does; the catalogue's undo
  // keys on Memo1 and the buttons.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls as the handlers see them (FormView).
  std::string EditText(EditField field) const override;
  std::string ChooserText(Chooser chooser) const override;
  void SetEditText(EditField field, const std::string& text) override;
  void SetChooserText(Chooser chooser, const std::string& text) override;
  char DecimalSeparator() const override;
  void SetReportLines(const std::array<std::string, kReportLines>& lines) override;
  void SetGroupText(const std::string& text) override;
  void SetChooserMaximum(Chooser chooser, int maximum) override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override;

  // A control of the design made as its kind, at its place.
  QWidget* Build(const FormControl& c);
  // Its event handed to the handler the design names.
  void Wire(const FormControl& c, QWidget* control);
  void Run(Handler handler);

  void ShowReportMenu(const QPoint& pos);
  void ShowSlotMenu(const QPoint& pos);

  std::map<EditField, LabeledEdit*> edits_;
  std::map<Chooser, SpinEdit*> choosers_;
  FormHandlers form_;
  ReportOutputWidgets report_view_;
  ReportOutput report_;
  CatalogueListWindow list_;
  ErrorBox error_box_;
  bool activated_ = false;
};

// The one window of the program, while it exists.
extern TmaindizForm* maindizForm;

}  // namespace diz
