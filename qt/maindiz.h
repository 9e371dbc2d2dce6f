// TmaindizForm: the calculator's only window. On the left the 19-line report;
// on the right the seven inputs of the engine, the slot chooser (1..90), the
// load group chooser (1..6), "Изменения" (store the edits into the slot and
// recompute), "Нулевой расчет" (apply the group's load, then the same) and Close.
//
// The class only wires widgets to the core: each handler hands the texts of
// the edits and the choosers to the Calculator (report/calculator.h), which
// runs the handler's steps, and shows the report that comes back. Each handler
// that an event starts runs inside one guard: an error ends it at the failing
// step, and afterwards the error box shows the message.
//
// The report on screen leaves the window through Memo1's menu ("Копировать
// отчет", "Сохранить отчет…", "Печать…"), Ctrl+S and Ctrl+P: always the last
// report computed, which a failed handler leaves as it was (qt/report_output.h).
// Every control carries an accessible name, and the window works from the
// keyboard alone: Tab in the design's order, Up/Down in the choosers, Enter or
// Space on a focused button, Alt+C for Close.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "handlers/calculator.h"
#include "model/diz.h"
#include "qt/labeled_edit.h"
#include "qt/report_output.h"
#include "qt/spin_edit.h"
#include "report/report.h"

namespace diz {

class TmaindizForm : public QWidget {
  Q_OBJECT

 public:
  // The handlers work on run's catalogue, which must outlive the window.
  explicit TmaindizForm(RunCatalogue& run, QWidget* parent = nullptr);
  ~TmaindizForm() override;

  // Shows an error: caption (the application title) and text (the message
  // with its period). Replaceable so that tests read the box without a modal loop.
  using ErrorBox = std::function<void(const QString& caption, const QString& text)>;
  void setErrorBox(ErrorBox box) { error_box_ = std::move(box); }

  // The report on screen as a page: the caption, now, the catalogue file, the
  // slot and group it was computed for, its 19 lines and the version.
  ReportPage ShownReportPage() const;
  // The catalogue file named on the page; by default DVI.Tex in the folder
  // the window was made in.
  void setCatalogueFile(const QString& path) { catalogue_file_ = path; }
  // "Копировать отчет": the report's lines onto the clipboard.
  void CopyReport();
  // "Сохранить отчет…" once the file is chosen (.pdf a page, else text);
  // false, after an error box, when it could not be written.
  bool SaveReportTo(const QString& path);
  // "Печать…" once the printer is chosen.
  bool PrintReportOn(QPrinter& printer);

  // Controls, in the order of their declaration in the design.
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
  const EngineValues& fields() const { return calc_.fields(); }
  const Tdiz* model() const { return calc_.model(); }

 protected:
  void showEvent(QShowEvent* event) override;
  // Enter on a focused button presses it, as Space does.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormActivate();
  void SpinEdit1Change();
  void Button2Click();
  void grup_SEChange();
  void Button1Click();

  // The texts the handlers read: the seven edits and the two choosers.
  EditTexts Edits() const;
  ChooserTexts Choosers() const;
  // Puts a report into the memo, Label3 and the edits; nothing when there is none.
  void ShowReport(const std::optional<Report>& report);

  // The report's menu at pos (Memo1's coordinates): the edit's own entries and
  // the three of the report.
  void ShowReportMenu(const QPoint& pos);
  void AskAndSaveReport();
  void AskAndPrintReport();

  // Runs one handler started by an event; an error it raises is shown once it has ended.
  void Guarded(void (TmaindizForm::*handler)());
  void ShowError(const std::string& message);

  Calculator calc_;  // the model and the window's own fields
  ErrorBox error_box_;
  bool activated_ = false;
  // The report on screen and the slot and group it was computed for.
  QStringList shown_lines_;
  int shown_slot_ = 1;
  int shown_group_ = 1;
  QString catalogue_file_;
};

// The one window of the program, while it exists.
extern TmaindizForm* maindizForm;

}  // namespace diz
