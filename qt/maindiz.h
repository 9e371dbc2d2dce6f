// TmaindizForm: the calculator's only window, in Qt widgets. It only wires:
// every control, its place, text, tab stop, accessible name and event comes
// from the design table (kMaindizForm, handlers/form_design.h); every event
// is handed to FormHandlers (handlers/form_handlers.h), which runs the
// handler the design names for it, reads and writes the controls through this
// window as its FormView, and shows the error box after a handler that failed.
//
// The report on screen leaves the window through Memo1's menu and its Ctrl
// keys (kReportMenu, handlers/report_menu.h): always the last report
// computed, which a failed handler leaves as it was (qt/report_output.h).
// The window works from the keyboard alone: Tab in the design's order,
// Up/Down in the choosers, Enter or Space on a focused button, Alt+C for Close.
// The catalogue's list (qt/catalogue_list_window.h) opens by Ctrl+F or F4
// anywhere in the window and by "Каталог…" in the slot chooser's menu; a row
// picked there is typed into the slot chooser.
//
//   TmaindizForm window(run);   // run: the RunCatalogue the handlers store into
//   window.show();              // first shown: FormActivate, slot 1's report
//   window.SpinEdit1->setText("6");        // SpinEdit1Change: slot 6's report
//   window.ShownReportSheet()->slot == 6
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "handlers/form_handlers.h"
#include "handlers/report_menu.h"
#include "qt/catalogue_list_window.h"
#include "qt/labeled_edit.h"
#include "qt/spin_edit.h"
#include "report/report_sheet.h"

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

  // The report on screen as a sheet printed now; none before the first report.
  std::optional<ReportSheet> ShownReportSheet() const;
  // "Копировать отчет": the report's text and HTML table onto the clipboard.
  void CopyReport();
  // "Сохранить отчет…" once the file is chosen (.pdf a page, else text);
  // false, after the error box, when it could not be written.
  bool SaveReportTo(const QString& path);
  // "Печать…" once the printer is chosen; false, after the error box, when
  // the printer could not take the page.
  bool PrintReportOn(QPrinter& printer);
  // The catalogue's list, shown or brought forward, its filter field focused.
  CatalogueListWindow* OpenCatalogueList();
  // The list once opened (hidden again after Escape); nullptr before.
  CatalogueListWindow* catalogueList() const { return list_; }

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
  // Enter on a focused button presses it, as Space does.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls as the handlers see them (FormView).
  std::string EditText(EditField field) const override;
  std::string ChooserText(Chooser chooser) const override;
  void SetEditText(EditField field, const std::string& text) override;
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
  // A row picked in the list: its slot typed into the slot chooser.
  void PickSlot(const CatalogueRow& row);
  void Take(ReportAction action);
  void AskAndSaveReport();
  void AskAndPrintReport();

  std::map<EditField, LabeledEdit*> edits_;
  std::map<Chooser, SpinEdit*> choosers_;
  const RunCatalogue& run_;  // what the handlers store into, for the list
  FormHandlers form_;
  ErrorBox error_box_;
  CatalogueListWindow* list_ = nullptr;
  bool activated_ = false;
};

// The one window of the program, while it exists.
extern TmaindizForm* maindizForm;

}  // namespace diz
