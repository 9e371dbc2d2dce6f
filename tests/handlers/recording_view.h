// A front end's window as the handlers' tests see it: the controls' texts,
// the list window's state, the dialogs answered as a test says and every
// box, clipboard and printed sheet recorded. Every front end's views do with
// their toolkit what this one does with plain data.
//
//   RecordingView view;                      // separator "."
//   FormHandlers form(run, view, "diz");
//   form.Run(Handler::kFormActivate);        // view.memo, view.edits hold slot 1's report
//   view.answers = {"/tmp/r.txt"};           // the next dialog is answered so
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "handlers/catalogue_list_presenter.h"
#include "handlers/explanation_presenter.h"
#include "handlers/form_handlers.h"
#include "handlers/report_output.h"
#include "text/cp1251.h"

namespace diz::testing_support {

// Implements four view interfaces in one object made of public fields: a setter stores what it is
// given and a getter returns it. A test plays the user by writing fields such as choosers and
// edits, runs a handler, and reads the result from the same object. Nothing here calls back into
// the handlers, so changing a field has no effect until the test runs the matching handler.
// Dialogs log themselves in asked and take their results from the answers queue, which has to be
// filled beforehand in the order the dialogs come.
class RecordingView : public FormView,
                      public ReportOutputView,
                      public CatalogueListView,
                      public ExplanationView {
 public:
  explicit RecordingView(char separator = '.') : separator(separator) {
    // Every field needs an entry from the start, because EditText reads with at(), which throws
    // for a missing key.
    for (const EditField field : kEditFields) edits[field] = "";
  }

  // FormView
  std::string EditText(EditField field) const override { return edits.at(field); }
  std::string ChooserText(Chooser chooser) const override { return choosers.at(chooser); }
  void SetEditText(EditField field, const std::string& text) override { edits[field] = text; }
  // The text is kept as given and not held to the maximum: after "95" is typed the chooser still
  // says "95", while the form works with slot 90.
  void SetChooserText(Chooser chooser, const std::string& text) override {
    choosers[chooser] = text;
  }
  char DecimalSeparator() const override { return separator; }
  void SetReportLines(const std::array<std::string, kReportLines>& lines) override { memo = lines; }
  void SetGroupText(const std::string& text) override { label3 = text; }
  void SetChooserMaximum(Chooser chooser, int maximum) override { maxima[chooser] = maximum; }
  // Both texts come in CP1251 and are kept as one UTF-8 string, so a test can compare them with
  // its own literals, as in "Diz: Not saved.".
  void ShowErrorBox(const std::string& caption, const std::string& text) override {
    boxes.push_back(Cp1251ToUtf8(caption) + ": " + Cp1251ToUtf8(text));
  }

  // ReportOutputView
  std::optional<std::string> AskSavePath(std::string_view title, std::string_view proposed,
                                         const std::vector<ReportFileKind>& kinds) override {
    // Logged before the answer is taken, so a cancelled dialog leaves its entry too. A text-only
    // save reads "Сохранить отчет Отчет.txt [Текст .txt]".
    asked.push_back(Cp1251ToUtf8(title) + " " + Cp1251ToUtf8(proposed) + KindsText(kinds));
    return Answer();
  }
  bool MakesPdf() const override { return makes_pdf; }
  // The marker and the first row's text are enough to tell a PDF from a text save. The sheet must
  // have at least one row, since front() on an empty vector is undefined.
  std::string PdfOf(const PrintedSheet& sheet) override {
    return "%PDF " + sheet.rows.front().text;
  }
  bool SavesByDownload() const override { return downloads; }
  void Download(const std::string& name, const std::string& bytes) override {
    downloaded[name] = bytes;
  }
  bool AskPrinter() override {
    asked.push_back("print");
    // Whatever is queued, except "cancel", counts as a chosen printer; the answer's text itself is
    // dropped.
    return Answer().has_value();
  }
  std::optional<std::string> Print(const PrintedSheet& sheet) override {
    // The sheet is recorded even when a failure is set. No value means success, while an empty
    // string is still a failure, one without a reason.
    printed.push_back(sheet);
    return print_failure;
  }
  void PutOnClipboard(const std::string& text, const std::string& html) override {
    clipboard_text = text;
    clipboard_html = html;
  }

  // CatalogueListView
  void ShowWindow(const std::string& filter_text) override {
    open = true;
    filter = filter_text;
  }
  // Only the flag changes; the rows, filter and selection keep their last values.
  void CloseWindow() override { open = false; }
  void ShowRows(const std::vector<ShownRow>& shown) override { rows = shown; }
  void ShowSort(ListColumn column, bool ascending) override { sort = {column, ascending}; }
  void ShowSelection(int row) override { selected = row; }
  void FocusFilter() override { focus = "filter"; }
  void FocusRows() override { focus = "rows"; }
  int RowsPerPage() const override { return rows_per_page; }
  void ShowActions(const std::vector<ActionState>& shown) override { actions = shown; }
  std::optional<std::string> AskCsvPath(bool save, std::string_view title,
                                        std::string_view proposed,
                                        const ReportFileKind& kind) override {
    asked.push_back(std::string(save ? "save " : "open ") + Cp1251ToUtf8(title) + " " +
                    Cp1251ToUtf8(proposed) + KindsText({kind}));
    return Answer();
  }

  // ExplanationView
  void ShowExplanationWindow() override { explanation_open = true; }
  void CloseExplanationWindow() override { explanation_open = false; }
  void ShowExplanation(const std::string& title, const std::vector<std::string>& lines) override {
    explanation_title = title;
    explanation = lines;
  }

  // The slots of the rows shown, in order, each with its mark ("6*").
  std::string RowsText() const {
    // Rows marked "6*" and "7" give "6* 7"; no rows give an empty text.
    std::string text;
    for (const ShownRow& row : rows) text += (text.empty() ? "" : " ") + row.cells[0];
    return text;
  }

  char separator;
  std::map<EditField, std::string> edits;
  // Both choosers must be present, since ChooserText reads with at().
  std::map<Chooser, std::string> choosers = {{Chooser::kSlot, "1"}, {Chooser::kGroup, "1"}};
  // Empty until a handler sets a maximum, so at() in a test also shows that the call was made.
  std::map<Chooser, int> maxima;
  std::array<std::string, kReportLines> memo;
  std::string label3 = "Label3";
  std::vector<std::string> boxes;

  std::deque<std::string> answers;  // a dialog takes the first; "cancel" cancels
  std::vector<std::string> asked;   // the dialogs shown, in order
  bool makes_pdf = false, downloads = false;
  std::map<std::string, std::string> downloaded;
  std::vector<PrintedSheet> printed;
  // Unlike an answer, this is not used up: each Print returns it until the test changes it.
  std::optional<std::string> print_failure;
  std::string clipboard_text, clipboard_html;

  bool open = false;
  std::string filter, focus;
  std::vector<ShownRow> rows;
  int selected = -1;
  ListSort sort;
  int rows_per_page = 5;
  std::vector<ActionState> actions;

  bool explanation_open = false;
  std::string explanation_title;
  std::vector<std::string> explanation;

 private:
  // Each kind brings its own leading space, so the result can follow the proposed name directly: "
  // [PDF .pdf] [Текст .txt]".
  static std::string KindsText(const std::vector<ReportFileKind>& kinds) {
    std::string text;
    for (const ReportFileKind& kind : kinds) {
      text += " [" + Cp1251ToUtf8(kind.name) + " " + std::string(kind.extension) + "]";
    }
    return text;
  }

  // Each call uses up one answer, "cancel" included. With {"cancel", "/tmp/r.txt"} the first
  // dialog is cancelled, the second gets the path, and a third finds the queue empty and counts as
  // cancelled.
  std::optional<std::string> Answer() {
    if (answers.empty()) return std::nullopt;
    // Copied before pop_front, which destroys the element front() refers to.
    std::string answer = answers.front();
    answers.pop_front();
    if (answer == "cancel") return std::nullopt;
    return answer;
  }
};

}  // namespace diz::testing_support
