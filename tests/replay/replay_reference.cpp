// The table of operator's cases (cases.txt) replayed on the window's handlers
// and presenters alone, for the results every front end's replay must equal
// where no other front end's are at hand (a build without the Qt window):
//
//   replay_reference CASES OUT
//
// FormHandlers, ReportOutput and CatalogueListPresenter run over one view that
// keeps the controls' texts, the focus and the list window's state, and raises
// the events a window raises: a spin edit's text changes once per typed
// character, the Up and Down keys step it, it is corrected when the focus
// leaves it; an edit keeps the first line of a pasted text; a key goes where
// the focus is. Each case runs in OUT/NAME, a fresh folder, from the
// program's start to its end steps, and leaves there the results cases.txt
// names. A failed expectation is named on standard error; the exit code is
// then 1.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "handlers/catalogue_list_presenter.h"
#include "handlers/edit_rules.h"
#include "handlers/explanation_presenter.h"
#include "handlers/form_design.h"
#include "handlers/form_handlers.h"
#include "handlers/program_run.h"
#include "handlers/report_output.h"
#include "handlers/spin_rules.h"
#include "report/report_sheet.h"
#include "tests/replay/replay_cases.h"
#include "text/cp1251.h"
#include "text/numtext.h"

namespace {

namespace fs = std::filesystem;
using diz::Chooser;
using diz::EditField;
using diz::FormControl;
using diz::kMaindizForm;
using diz::testing_support::ReplayCase;
using diz::testing_support::ReplayStep;

// These three names live in focus_ beside the form's own control names. A case's "expect focus"
// compares against them letter by letter, so renaming one here breaks the cases that use it.
constexpr const char* kListFilter = "ListFilter";
constexpr const char* kListRows = "ListRows";
constexpr const char* kExplanation = "Explanation";

// A relative name lands in the current directory, which Replay has set to the case's folder.
// Binary mode keeps the bytes as given, so the line ends in copied or printed text are not
// translated on any platform.
void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A printed page's text as the replay keeps it: its words in order, one a
// line, so that where a painter wrapped a long line does not matter.
std::string PageText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    std::size_t at = 0;
    // Runs of spaces are skipped, and std::min turns the npos of a last word into the line's end.
    // For "  ab  c" the first word is taken from 2 to 4, the second from 6 to 7; the next search
    // starts at 7, finds nothing and ends the loop.
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      text += diz::Cp1251ToUtf8(line.substr(at, end - at)) + "\n";
      at = end;
    }
  }
  return text;
}

// One object implements all four views because they share state: the focus moves between the
// windows, and every dialog takes its answer from the same queue. Take turns a case's step into a
// call on a handler or presenter, which calls back into the overrides here; Check then compares
// what those overrides stored. The handlers are passed to each call, since they are built after
// the view and need it first.
class ModelView : public diz::FormView,
                  public diz::ReportOutputView,
                  public diz::CatalogueListView,
                  public diz::ExplanationView {
 public:
  explicit ModelView(char separator) : separator_(separator) {}

  // ---- FormView
  std::string EditText(EditField field) const override { return edits_.at(field); }
  std::string ChooserText(Chooser chooser) const override { return choosers_.at(chooser); }
  void SetEditText(EditField field, const std::string& text) override { edits_[field] = text; }
  // The program's own change of a chooser is only stored. Unlike SetSpin it runs no handler, so a
  // handler that sets the text does not start itself again from here.
  void SetChooserText(Chooser chooser, const std::string& text) override {
    choosers_[chooser] = text;
  }
  char DecimalSeparator() const override { return separator_; }
  void SetReportLines(const std::array<std::string, diz::kReportLines>& lines) override {
    lines_ = lines;
  }
  void SetGroupText(const std::string& text) override { label3_ = text; }
  // Only the limit is kept; the text in the chooser stays as it is. The new maximum counts from
  // the next Up or Down step and from the correction made when the focus leaves.
  void SetChooserMaximum(Chooser chooser, int maximum) override { maxima_[chooser] = maximum; }
  void ShowErrorBox(const std::string&, const std::string& text) override {
    boxes.push_back(diz::Cp1251ToUtf8(text));
  }

  // ---- ReportOutputView
  std::optional<std::string> AskSavePath(std::string_view, std::string_view,
                                         const std::vector<diz::ReportFileKind>&) override {
    return Answer();
  }
  // Only the answer "print" accepts the printer dialog; "cancel" and any other word refuse it.
  bool AskPrinter() override { return Answer().value_or("") == "print"; }
  // The rows and then the footer go through PageText into printed.txt. A second print in the same
  // case replaces the first one's file.
  std::optional<std::string> Print(const diz::PrintedSheet& sheet) override {
    std::vector<std::string> lines;
    for (const diz::SheetRow& row : sheet.rows) lines.push_back(row.text);
    lines.push_back(sheet.footer);
    Write("printed.txt", PageText(lines));
    return std::nullopt;
  }
  // The text arrives in Windows-1251 and is kept as UTF-8, while the HTML is kept byte for byte.
  // Both are remembered even when no file is written, because Replay reads them after its closing
  // copy.
  void PutOnClipboard(const std::string& text, const std::string& html) override {
    clipboard_text = diz::Cp1251ToUtf8(text);
    clipboard_html = html;
    if (replaying) {
      Write("copied.txt", clipboard_text);
      Write("copied.html", clipboard_html);
    }
  }

  // ---- ExplanationView
  void ShowExplanationWindow() override {
    // The focus is saved only when it is in the calculator window. With the focus on Memo1, F4
    // saves "Memo1"; opening the explanation from the list then leaves that value alone, so
    // closing it goes back to Memo1 and not to a list field.
    if (!InExplanation() && !InList()) main_focus_ = focus_;
    explanation_open_ = true;
    focus_ = kExplanation;
  }
  void CloseExplanationWindow() override {
    explanation_open_ = false;
    if (InExplanation()) focus_ = main_focus_;
  }
  void ShowExplanation(const std::string&, const std::vector<std::string>&) override {}

  // ---- CatalogueListView
  void ShowWindow(const std::string& filter) override {
    if (!InList() && !InExplanation()) main_focus_ = focus_;
    list_open_ = true;
    filter_ = filter;
    focus_ = kListFilter;
  }
  void CloseWindow() override {
    list_open_ = false;
    // The focus goes back only if the list still has it; closing the list while another window is
    // in use must not pull the focus away.
    if (InList()) focus_ = main_focus_;
  }
  void ShowRows(const std::vector<diz::ShownRow>& rows) override { rows_ = rows; }
  void ShowSort(diz::ListColumn, bool) override {}
  void ShowSelection(int row) override { selected_ = row; }
  void FocusFilter() override { focus_ = kListFilter; }
  void FocusRows() override { focus_ = kListRows; }
  int RowsPerPage() const override { return 12; }
  void ShowActions(const std::vector<diz::ActionState>& actions) override { actions_ = actions; }
  std::optional<std::string> AskCsvPath(bool, std::string_view, std::string_view,
                                        const diz::ReportFileKind&) override {
    return Answer();
  }

  // Takes a step of the case's; false, with failure set, when it fails.
  bool Take(diz::FormHandlers& form, diz::ReportOutput& out, diz::CatalogueListPresenter& list,
            diz::ExplanationPresenter& explanation, const ReplayStep& step) {
    // The order of the tests matters: first the verbs that need no control of the form, then the
    // names of the list and explanation windows. Whatever is left is looked up among the form's
    // controls.
    if (step.verb == "expect") return Check(step);
    if (step.verb == "answer") {
      // Dialogs are answered during the call that opens them, so an answer step has to stand
      // before the step that raises its dialog. Several answers are used in the order they were
      // given.
      answers_.push_back(step.control);
      return true;
    }
    if (step.verb == "write") {
      Write(step.control, step.text);
      return true;
    }
    if (step.verb == "press") return Press(form, out, list, explanation, step.control);
    if (step.verb == "menu") return Menu(out, list, explanation, step);
    if (step.control == "ListHeader") {
      for (int c = 0; c < diz::kListColumns; ++c) {
        if (diz::kListHeaders[static_cast<std::size_t>(c)] == diz::Utf8ToCp1251(step.text)) {
          list.SortBy(static_cast<diz::ListColumn>(c));
          return true;
        }
      }
      return Fail("no such header");
    }
    if (step.control == "ListRow") {
      // A case names a catalogue slot, but the presenter wants a position in the rows now shown.
      // That position changes with the filter and the sort, so it is looked up afresh for each
      // step.
      const int row = RowOfSlot(std::stoi(step.text));
      if (row < 0) return Fail("no row of that slot is shown");
      // The focus is put on the rows before the presenter is called. If the pick closes the
      // window, CloseWindow then finds the focus in the list and gives it back to the calculator
      // window.
      focus_ = kListRows;
      if (step.verb == "doubleclick") {
        list.Pick(row);
      } else {
        list.Select(row);
      }
      return true;
    }
    const std::string text = diz::Utf8ToCp1251(step.text);
    if (step.control == kExplanation && step.verb == "click") {
      if (!explanation_open_) return Fail("the explanation is not open");
      focus_ = kExplanation;
      return true;
    }
    if (step.control == kListFilter && step.verb == "click") {
      focus_ = kListFilter;
      return true;
    }
    if (step.control == kListFilter) {
      focus_ = kListFilter;
      if (text.empty()) list.SetFilter("");
      // Each typed character is a change of the filter: "abc" calls SetFilter with "a", "ab" and
      // "abc". The text is already Windows-1251, one byte a character, so cutting it at any length
      // never splits a letter. An empty text needs its own call above because this loop would not
      // run.
      for (std::size_t n = 1; n <= text.size(); ++n) list.SetFilter(text.substr(0, n));
      filter_ = text;
      return true;
    }
    const FormControl& c = kMaindizForm.Control(step.control);
    // Moving the focus comes first, because it may correct the spin edit being left and run that
    // one's handler. A click must see the corrected value, as it would in a window.
    Focus(form, c);
    if (step.verb == "click") {
      form.Run(c.handler);
    } else if (step.verb == "up" || step.verb == "down") {
      // The step starts from the present text and uses the present maximum, which may differ from
      // the design's. It goes through SetSpin, so a step that leaves the text unchanged runs no
      // handler.
      SetSpin(form, c,
              diz::SpinStep(choosers_.at(*c.chooser), step.verb == "up" ? 1 : -1, c.minimum,
                            maxima_.at(*c.chooser)));
    } else if (c.chooser && step.verb == "type") {
      // Everything selected, then one character at a time, each a change.
      std::string typed;
      if (text.empty()) SetSpin(form, c, "");
      // Typing "12" over "1" first sets "1", which is no change and runs nothing, then "12", which
      // runs the handler once. A refused character is skipped; if all are refused, the old text
      // stays.
      for (char ch : text) {
        if (!diz::SpinAccepts(static_cast<unsigned char>(ch), separator_)) continue;
        typed += ch;
        SetSpin(form, c, typed);
      }
    } else if (c.chooser) {
      SetSpin(form, c, text);  // a paste is taken whole
    } else {
      std::u16string pasted;  // each Windows-1251 byte stands for its character here
      for (unsigned char byte : text) pasted += static_cast<char16_t>(byte);
      // The current text is passed as empty, so the paste replaces the whole field. The result is
      // stored straight in edits_ and no handler runs, unlike a spin edit's change.
      const diz::EditText kept = diz::KeepFirstLine(u"", pasted, pasted.size());
      edits_[*c.field] = std::string(kept.text.begin(), kept.text.end());
    }
    return true;
  }

  // The focus leaves the control that had it: a spin edit is corrected.
  void Leave(diz::FormHandlers& form) {
    // Nothing happens unless the focus is on a control with a chooser. The focus is cleared before
    // the correction, so while the handler runs no control counts as focused, and a second call
    // does nothing.
    const FormControl* c = FocusedControl();
    if (!c || !c->chooser) return;
    focus_.clear();
    if (auto corrected =
            diz::SpinCorrection(choosers_.at(*c->chooser), c->minimum, maxima_.at(*c->chooser))) {
      SetSpin(form, *c, *corrected);
    }
  }

  bool AnswersLeft() const { return !answers_.empty(); }

  std::vector<std::string> boxes;
  std::string clipboard_text, clipboard_html;
  std::string failure;
  bool replaying = true;  // a copy leaves copied.txt and copied.html

 private:
  bool Fail(const std::string& why) {
    failure = why;
    return false;
  }

  // Takes the oldest queued answer. The word "cancel" becomes an empty result, the same as a
  // dialog closed without a choice, so it cannot serve as a file name in a case.
  std::optional<std::string> Answer() {
    if (answers_.empty()) {
      failure = "a dialog came without an answer";
      return std::nullopt;
    }
    std::string answer = answers_.front();
    answers_.pop_front();
    if (answer == "cancel") return std::nullopt;
    return answer;
  }

  // Gives null while the focus is in the list or the explanation window, or cleared by Leave,
  // because those values are not names of the form's controls.
  const FormControl* FocusedControl() const {
    for (const FormControl& c : kMaindizForm.controls) {
      if (c.name == focus_) return &c;
    }
    return nullptr;
  }

  bool InList() const { return focus_ == kListFilter || focus_ == kListRows; }
  bool InExplanation() const { return focus_ == kExplanation; }

  // A text field keeps Ctrl+Z for its own text: the edits, the spin edits, the
  // list's filter field.
  bool InTextField() const {
    if (focus_ == kListFilter) return true;
    const FormControl* c = FocusedControl();
    return c &&
           (c->kind == diz::ControlKind::kLabeledEdit || c->kind == diz::ControlKind::kSpinEdit);
  }

  bool Press(diz::FormHandlers& form, diz::ReportOutput& out, diz::CatalogueListPresenter& list,
             diz::ExplanationPresenter& explanation, const std::string& keys) {
    static const std::map<std::string, diz::ListKey> kListKeys = {
        {"Up", diz::ListKey::kUp},         {"Down", diz::ListKey::kDown},
        {"PageUp", diz::ListKey::kPageUp}, {"PageDown", diz::ListKey::kPageDown},
        {"Home", diz::ListKey::kHome},     {"End", diz::ListKey::kEnd},
        {"Enter", diz::ListKey::kEnter},   {"Escape", diz::ListKey::kEscape}};
    // F4 is tried before any test of the focus, so it opens the list from the calculator window,
    // the explanation and the list itself. The first of these leaves a spin edit, which is
    // corrected before the list opens.
    if (keys == "F4") {
      if (!InList()) Leave(form);
      list.Open();
      return true;
    }
    if (keys == "F1") {
      if (!InList() && !InExplanation()) out.Take(*diz::ReportOutput::ActionOfFunctionKey(1));
      return true;
    }
    // While it has the focus, the explanation window takes all remaining keys, and those it has no
    // use for are ignored without failing the step. The length of 6 admits "Ctrl+" and one letter,
    // which keeps out the "Ctrl+Shift+" keys.
    if (InExplanation()) {
      if (keys == "Escape") {
        explanation.Close();
      } else if (keys.starts_with("Ctrl+") && keys.size() == 6) {
        for (const diz::ReportMenuEntry& e : diz::kExplanationMenu) {
          if (e.ctrl_key == keys.back()) explanation.Take(e.action);
        }
      }
      return true;
    }
    if (keys.starts_with("Ctrl+")) {
      const bool shift = keys.starts_with("Ctrl+Shift+");
      const char key = keys.back();
      // The list's actions are asked first. A key that belongs to one of them ends here even when
      // a text field keeps it for itself, so it never falls through to the report's actions.
      if (const auto action = diz::CatalogueListPresenter::ActionOfKey(key, shift)) {
        if (!InTextField()) list.Take(*action);
        return true;
      }
      if (const auto action = diz::ReportOutput::ActionOfKey(key); action && !shift) {
        if (!InList()) out.Take(*action);
        return true;
      }
      return Fail("no such key");
    }
    // The remaining keys act only in the list window. With the focus on the form a known key does
    // nothing and the step passes, but a misspelt key name fails.
    const auto key = kListKeys.find(keys);
    if (key == kListKeys.end()) return Fail("no such key");
    if (focus_ == kListFilter) {
      list.KeyInFilter(key->second);
    } else if (focus_ == kListRows) {
      list.KeyInRows(key->second);
    }
    return true;
  }

  bool Menu(diz::ReportOutput& out, diz::CatalogueListPresenter& list,
            diz::ExplanationPresenter& explanation, const ReplayStep& step) {
    const std::string entry = diz::Utf8ToCp1251(step.text);
    if (step.control == "Explanation" && explanation_open_) {
      for (const diz::ReportMenuEntry& e : diz::kExplanationMenu) {
        if (e.text == entry) {
          explanation.Take(e.action);
          return true;
        }
      }
      return Fail("the explanation's menu has no such entry");
    }
    if (step.control == "Memo1") {
      for (const diz::ReportMenuEntry& e : diz::kReportMenu) {
        if (e.text == entry) {
          out.Take(e.action);
          return true;
        }
      }
      return Fail("the report's menu has no such entry");
    }
    if (step.control == "List" && list_open_) {
      for (const diz::ActionState& action : actions_) {
        if (action.text == entry && action.enabled) {
          // The action may make the presenter call ShowActions, which replaces actions_ while this
          // loop is walking over it. Returning at once keeps the loop from touching the old
          // elements.
          list.Take(action.action);
          return true;
        }
      }
      return Fail("the list window offers no such action, enabled");
    }
    return Fail("no such menu");
  }

  void Focus(diz::FormHandlers& form, const FormControl& c) {
    // A step on the control that already has the focus does not leave it, so a half-typed spin
    // text stays uncorrected between two steps on the same field.
    if (focus_ != c.name) Leave(form);
    focus_ = std::string(c.name);
  }

  void SetSpin(diz::FormHandlers& form, const FormControl& c, const std::string& text) {
    std::string& field = choosers_.at(*c.chooser);
    // An equal text raises no event. Otherwise the new text is stored before the handler runs,
    // because the handler reads it back through ChooserText.
    if (field == text) return;
    field = text;
    form.Run(c.handler);
  }

  int RowOfSlot(int slot) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].slot == slot) return static_cast<int>(i);
    }
    return -1;
  }

  // Each branch puts what the view holds into shown, as UTF-8, and one comparison at the end
  // decides. The expected value is the step's whole text unless a branch splits a name or line
  // number off it.
  bool Check(const ReplayStep& step) {
    std::string shown, expected = step.text;
    if (step.control == "line") {
      const auto [n, text] = diz::testing_support::ExpectedLine(step);
      shown = n >= 1 && n <= diz::kReportLines
                  ? diz::Cp1251ToUtf8(lines_[static_cast<std::size_t>(n - 1)])
                  : "";
      expected = text;
    } else if (step.control == "text") {
      const auto [name, text] = diz::testing_support::ExpectedText(step);
      const FormControl& c = kMaindizForm.Control(name);
      // A control with neither an edit field nor a chooser is taken for the group label, the one
      // other text the view keeps.
      shown = diz::Cp1251ToUtf8(c.field     ? edits_.at(*c.field)
                                : c.chooser ? choosers_.at(*c.chooser)
                                            : label3_);
      expected = text;
    } else if (step.control == "box") {
      // Each box expectation uses up the next box, so a case checks its boxes in the order they
      // appeared. To reach the second box it has to expect the first as well.
      if (checked_boxes_ >= boxes.size()) return Fail("no box said: " + step.text);
      shown = boxes[checked_boxes_++];
    } else if (step.control == "window") {
      const bool open = step.text.starts_with("Explanation") ? explanation_open_ : list_open_;
      // The window's name is copied from the step and the real state added: with the list shut,
      // "List open" gives "List closed", and the two differ.
      shown = step.text.substr(0, step.text.find(' ')) + (open ? " open" : " closed");
    } else if (step.control == "focus") {
      shown = focus_;
    } else if (step.control == "list") {
      for (const diz::ShownRow& row : rows_) {
        shown += (shown.empty() ? "" : " ") + diz::Cp1251ToUtf8(row.cells[0]);
      }
    } else if (step.control == "selected") {
      shown = selected_ >= 0 ? std::to_string(rows_[static_cast<std::size_t>(selected_)].slot) : "";
    } else {
      // entry, disabled: "List TEXT"
      const auto [window, text] = diz::testing_support::ExpectedText(step);
      expected = text;
      shown = "no such action";
      for (const diz::ActionState& action : actions_) {
        // "entry" wants the action enabled and "disabled" wants it disabled. An action found in
        // the other state leaves "no such action" in shown, so the expectation fails.
        if (diz::Cp1251ToUtf8(action.text) == text && action.enabled == (step.control == "entry")) {
          shown = text;
        }
      }
    }
    if (shown == expected) return true;
    return Fail("expect " + step.control + " " + step.text + ": shows " + shown);
  }

  char separator_;
  // Every field gets an entry from the start, because the const readers use at(), which throws for
  // a missing key.
  std::map<EditField, std::string> edits_ = [] {
    std::map<EditField, std::string> empty;
    for (const EditField field : diz::kEditFields) empty[field] = "";
    return empty;
  }();
  std::map<Chooser, std::string> choosers_ = {{Chooser::kSlot, "1"}, {Chooser::kGroup, "1"}};
  std::map<Chooser, int> maxima_ = {
      {Chooser::kSlot, kMaindizForm.ChooserControl(Chooser::kSlot).maximum},
      {Chooser::kGroup, kMaindizForm.ChooserControl(Chooser::kGroup).maximum}};
  std::array<std::string, diz::kReportLines> lines_;
  std::string label3_ = "Label3";
  std::string focus_ = "Memo1";       // the first of the tab order has it at the start
  std::string main_focus_ = "Memo1";  // the calculator window's, while the list has it
  std::size_t checked_boxes_ = 0;
  std::deque<std::string> answers_;

  bool list_open_ = false;
  bool explanation_open_ = false;
  std::string filter_;
  std::vector<diz::ShownRow> rows_;
  int selected_ = -1;
  std::vector<diz::ActionState> actions_;
};

// One case from the program's start to its end; false when an expectation failed.
bool Replay(const ReplayCase& c, const fs::path& folder) {
  fs::remove_all(folder);  // a fresh folder, whatever an earlier run left there
  fs::create_directories(folder);
  // The current directory belongs to the whole process and stays changed after the case. The
  // relative names in Write, and those the case gives, depend on it.
  fs::current_path(folder);
  diz::ProgramRun run("replay_reference", {}, std::cerr);
  if (!run.Start({})) return false;
  ModelView view(c.separator);
  bool good = true;
  {
    // The order follows the references: the output needs the form, and the explanation needs both.
    // The block ends their lives, in reverse order, before run.End is called.
    diz::FormHandlers form(run.catalogue(), view, "diz");
    diz::ReportOutput out(form, view);
    diz::CatalogueListPresenter list(run.catalogue(), form, view, diz::ListWindowKind::kModeless);
    diz::ExplanationPresenter explanation(form, out, view);
    form.Run(diz::Handler::kFormActivate);
    for (const ReplayStep& step : c.steps) {
      // A failed step does not stop the case. The later steps still run, so one run names each
      // failure and still leaves its result files.
      if (!view.Take(form, out, list, explanation, step)) {
        std::cerr << c.name << ": " << step.verb << ' ' << step.control << ' ' << step.text << ": "
                  << view.failure << '\n';
        good = false;
      }
    }
    if (view.AnswersLeft()) {
      std::cerr << c.name << ": an answer was left that no dialog took\n";
      good = false;
    }
    view.Leave(form);
    // From here a copy writes no copied.txt or copied.html. Those keep the last copy made by the
    // case's own steps, while the copy below supplies clipboard.txt and clipboard.html.
    view.replaying = false;
    if (const auto sheet = out.ShownSheet()) {
      out.SaveTo("report.txt");
      out.Take(diz::ReportAction::kCopy);
      Write("clipboard.txt", view.clipboard_text);
      Write("clipboard.html", view.clipboard_html);
      std::string heading;
      for (const std::string& line : diz::SheetHeading(*sheet)) {
        heading += diz::Cp1251ToUtf8(line) + "\n";
      }
      Write("heading.txt", heading);
    }
  }
  std::string boxes;
  for (const std::string& box : view.boxes) boxes += box + "\n";
  Write("boxes.txt", boxes);
  // End stands before the && so that it runs even when an expectation has failed.
  return run.End({}, {}) == 0 && good;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: replay_reference CASES OUT\n";
    return 2;
  }
  // The path is made absolute before the first case changes the current directory; a relative OUT
  // would put the second case's folder inside the first's. The cases file is read once, also
  // before that change.
  const fs::path out = fs::absolute(argv[2]);
  bool good = true;
  for (const ReplayCase& c : diz::testing_support::ReadReplayCasesFile(argv[1])) {
    // Replay stands on the left of the && so that a failed case does not keep the following ones
    // from running.
    good = Replay(c, out / c.name) && good;
  }
  return good ? 0 : 1;
}
