// The table of operator's cases (cases.txt) replayed on the window's handlers
// alone, for the results every front end's replay must equal where no other
// front end's are at hand (a build without the Qt window):
//
//   replay_reference CASES OUT
//
// FormHandlers runs over a view that keeps the controls' texts and raises the
// change events a window raises: a spin edit's text changes once per typed
// character, the Up and Down keys step it, it is corrected when the focus
// leaves it; an edit keeps the first line of a pasted text. Each case runs in
// OUT/NAME, a fresh folder, from the program's start to its end steps, and
// leaves there the results cases.txt names. A failed expectation is named on
// standard error; the exit code is then 1.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "handlers/edit_rules.h"
#include "handlers/form_design.h"
#include "handlers/form_handlers.h"
#include "handlers/program_run.h"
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

class ModelView : public diz::FormView {
 public:
  std::string EditText(EditField field) const override { return edits_.at(field); }
  std::string ChooserText(Chooser chooser) const override { return choosers_.at(chooser); }
  void SetEditText(EditField field, const std::string& text) override { edits_[field] = text; }
  void SetReportLines(const std::array<std::string, diz::kReportLines>& lines) override {
    lines_ = lines;
  }
  void SetGroupText(const std::string& text) override { label3_ = text; }
  void SetChooserMaximum(Chooser chooser, int maximum) override { maxima_[chooser] = maximum; }
  void ShowErrorBox(const std::string&, const std::string& text) override {
    boxes.push_back(diz::Cp1251ToUtf8(text));
  }

  // Takes a step of the case's; false, with failure set, when an expectation fails.
  bool Take(diz::FormHandlers& form, const ReplayStep& step) {
    if (step.verb == "expect") return Check(step);
    const FormControl& c = kMaindizForm.Control(step.control);
    Focus(form, c);
    const std::string text = diz::Utf8ToCp1251(step.text);
    if (step.verb == "click") {
      form.Run(c.handler);
    } else if (step.verb == "up" || step.verb == "down") {
      SetSpin(form, c,
              diz::SpinStep(choosers_.at(*c.chooser), step.verb == "up" ? 1 : -1, c.minimum,
                            maxima_.at(*c.chooser)));
    } else if (c.chooser && step.verb == "type") {
      // Everything selected, then one character at a time, each a change.
      std::string typed;
      if (text.empty()) SetSpin(form, c, "");
      for (char ch : text) {
        if (!diz::SpinAccepts(static_cast<unsigned char>(ch), diz::DecimalSep())) continue;
        typed += ch;
        SetSpin(form, c, typed);
      }
    } else if (c.chooser) {
      SetSpin(form, c, text);  // a paste is taken whole
    } else {
      std::u16string pasted;  // each Windows-1251 byte stands for its character here
      for (unsigned char byte : text) pasted += static_cast<char16_t>(byte);
      const diz::EditText kept = diz::KeepFirstLine(u"", pasted, pasted.size());
      edits_[*c.field] = std::string(kept.text.begin(), kept.text.end());
    }
    return true;
  }

  // The focus leaves the control that had it: a spin edit is corrected.
  void Leave(diz::FormHandlers& form) {
    if (!focus_ || !focus_->chooser) return;
    const FormControl& c = *focus_;
    focus_ = nullptr;
    if (auto corrected =
            diz::SpinCorrection(choosers_.at(*c.chooser), c.minimum, maxima_.at(*c.chooser))) {
      SetSpin(form, c, *corrected);
    }
  }

  std::vector<std::string> boxes;
  std::string failure;

 private:
  void Focus(diz::FormHandlers& form, const FormControl& c) {
    if (focus_ != &c) Leave(form);
    focus_ = &c;
  }

  void SetSpin(diz::FormHandlers& form, const FormControl& c, const std::string& text) {
    std::string& field = choosers_.at(*c.chooser);
    if (field == text) return;
    field = text;
    form.Run(c.handler);
  }

  bool Check(const ReplayStep& step) {
    std::string shown, expected;
    if (step.control == "line") {
      const auto [n, text] = diz::testing_support::ExpectedLine(step);
      shown = n >= 1 && n <= diz::kReportLines ? lines_[static_cast<std::size_t>(n - 1)] : "";
      expected = text;
    } else if (step.control == "text") {
      const auto [name, text] = diz::testing_support::ExpectedText(step);
      const FormControl& c = kMaindizForm.Control(name);
      shown = c.field ? edits_.at(*c.field) : c.chooser ? choosers_.at(*c.chooser) : label3_;
      expected = text;
    } else {
      if (checked_boxes_ >= boxes.size()) {
        failure = "no box said: " + step.text;
        return false;
      }
      shown = diz::Utf8ToCp1251(boxes[checked_boxes_++]);
      expected = step.text;
    }
    if (diz::Cp1251ToUtf8(shown) == expected) return true;
    failure = "expect " + step.control + " " + step.text + ": shows " + diz::Cp1251ToUtf8(shown);
    return false;
  }

  std::map<EditField, std::string> edits_ = {
      {EditField::nazv, ""}, {EditField::obor0, ""}, {EditField::moch0, ""}, {EditField::DD, ""},
      {EditField::SS, ""},   {EditField::mat, ""},   {EditField::bb, ""}};
  std::map<Chooser, std::string> choosers_ = {{Chooser::kSlot, "1"}, {Chooser::kGroup, "1"}};
  std::map<Chooser, int> maxima_ = {
      {Chooser::kSlot, kMaindizForm.ChooserControl(Chooser::kSlot).maximum},
      {Chooser::kGroup, kMaindizForm.ChooserControl(Chooser::kGroup).maximum}};
  std::array<std::string, diz::kReportLines> lines_;
  std::string label3_ = "Label3";
  const FormControl* focus_ = nullptr;
  std::size_t checked_boxes_ = 0;
};

diz::LocalTime Now() {
  const std::time_t now = std::time(nullptr);
  const std::tm t = *std::localtime(&now);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// One case from the program's start to its end; false when an expectation failed.
bool Replay(const ReplayCase& c, const fs::path& folder) {
  fs::remove_all(folder);  // a fresh folder, whatever an earlier run left there
  fs::create_directories(folder);
  fs::current_path(folder);
  diz::SetDecimalSep(c.separator);
  diz::ProgramRun run("replay_reference", {}, std::cerr);
  if (!run.Start({})) return false;
  ModelView view;
  bool good = true;
  {
    diz::FormHandlers form(run.catalogue(), view, "diz");
    form.Run(diz::Handler::kFormActivate);
    for (const ReplayStep& step : c.steps) {
      if (!view.Take(form, step)) {
        std::cerr << c.name << ": " << view.failure << '\n';
        good = false;
      }
    }
    view.Leave(form);
    if (const auto& shown = form.shown()) {
      Write("report.txt", diz::ReportText(shown->lines));
      Write("clipboard.txt", diz::Cp1251ToUtf8(diz::ReportClipboardText(shown->lines)));
      const diz::ReportSheet sheet = diz::SheetOf(*shown, kMaindizForm.caption, "DVI.Tex", Now());
      Write("clipboard.html", diz::ReportHtml(sheet));
      std::string heading;
      for (const std::string& line : diz::SheetHeading(sheet)) {
        heading += diz::Cp1251ToUtf8(line) + "\n";
      }
      Write("heading.txt", heading);
    }
  }
  std::string boxes;
  for (const std::string& box : view.boxes) boxes += box + "\n";
  Write("boxes.txt", boxes);
  return run.End({}, {}) == 0 && good;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: replay_reference CASES OUT\n";
    return 2;
  }
  const fs::path out = fs::absolute(argv[2]);
  bool good = true;
  for (const ReplayCase& c : diz::testing_support::ReadReplayCasesFile(argv[1])) {
    good = Replay(c, out / c.name) && good;
  }
  return good ? 0 : 1;
}
