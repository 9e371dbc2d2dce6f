// The window's behaviour over a front end's controls: what each event reads
// and shows, the activation's new maximum, and the error box after a failed
// handler, on a view that only records (every front end's view does what this
// one does with its toolkit's controls).
#include "handlers/form_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "text/cp1251.h"

namespace diz {
namespace {

class RecordingView : public FormView {
 public:
  std::string EditText(EditField field) const override { return edits.at(field); }
  std::string ChooserText(Chooser chooser) const override { return choosers.at(chooser); }
  void SetEditText(EditField field, const std::string& text) override { edits[field] = text; }
  void SetReportLines(const std::array<std::string, kReportLines>& lines) override { memo = lines; }
  void SetGroupText(const std::string& text) override { label3 = text; }
  void SetChooserMaximum(Chooser chooser, int maximum) override { maxima[chooser] = maximum; }
  void ShowErrorBox(const std::string& caption, const std::string& text) override {
    boxes.push_back(Cp1251ToUtf8(caption) + ": " + Cp1251ToUtf8(text));
  }

  std::map<EditField, std::string> edits = {
      {EditField::nazv, ""}, {EditField::obor0, ""}, {EditField::moch0, ""}, {EditField::DD, ""},
      {EditField::SS, ""},   {EditField::mat, ""},   {EditField::bb, ""}};
  std::map<Chooser, std::string> choosers = {{Chooser::kSlot, "1"}, {Chooser::kGroup, "1"}};
  std::map<Chooser, int> maxima;
  std::array<std::string, kReportLines> memo;
  std::string label3 = "Label3";
  std::vector<std::string> boxes;
};

class Form : public testing::Test {
 protected:
  std::string Memo(int line) const {
    return Cp1251ToUtf8(view.memo[static_cast<std::size_t>(line - 1)]);
  }

  Catalogue cat = dvi_;
  RunCatalogue run{cat};
  RecordingView view;
  FormHandlers form{run, view, "/opt/calc/DIZ.exe"};
};

TEST_F(Form, HeaderExampleHolds) {
  form.Run(Handler::kFormActivate);
  EXPECT_EQ(view.maxima.at(Chooser::kSlot), 90);
  EXPECT_EQ(Memo(1), "50 % Группа № 1");
  EXPECT_EQ(Cp1251ToUtf8(view.label3), "50 % Группа № 1");
  EXPECT_EQ(view.edits.at(EditField::nazv), "K84EF");
  EXPECT_EQ(view.edits.at(EditField::obor0), "121");
  EXPECT_EQ(view.edits.at(EditField::bb), "1");

  view.edits[EditField::mat] = "abc";
  form.Run(Handler::kButton2Click);
  EXPECT_EQ(view.boxes, std::vector<std::string>{"Diz: 'abc' is not a valid integer value."});
  EXPECT_EQ(Cp1251ToUtf8(form.shown()->lines[0]), "50 % Группа № 1");
  EXPECT_EQ(view.edits.at(EditField::mat), "abc");  // the edits keep what was typed
  EXPECT_TRUE(run.stored().empty());
}

// Each event runs its handler: what it reads, at which load, where it stores,
// and which slot and group the report on screen was computed for.
TEST_F(Form, EachEventRunsItsHandler) {
  form.Run(Handler::kNone);  // nothing before activation, and nothing for no handler
  EXPECT_EQ(form.shown(), std::nullopt);
  form.Run(Handler::kButton2Click);
  EXPECT_EQ(form.shown(), std::nullopt);

  form.Run(Handler::kFormActivate);
  view.choosers[Chooser::kSlot] = "6";
  form.Run(Handler::kSpinEdit1Change);
  EXPECT_EQ(Memo(2), "НАЗВАНИЕ ДВИГАТЕЛЯ RND90");
  EXPECT_EQ(form.fields().grup, 0);
  EXPECT_TRUE(run.stored().empty());

  form.Run(Handler::kButton1Click);  // "Нулевой расчет": group 1's load, then a store
  EXPECT_EQ(Memo(16), "постоянная времени судна 200");
  EXPECT_EQ(Memo(17), "постоянная времени двигателя 5");
  EXPECT_TRUE(run.stored().Contains(6));

  view.choosers[Chooser::kGroup] = "5";
  view.edits[EditField::SS] = "170";
  form.Run(Handler::kgrup_SEChange);
  EXPECT_EQ(form.fields().grup, 100);
  EXPECT_EQ(Memo(1), "100 % Группа № 5");
  EXPECT_EQ(cat.slot(6).SS, 170);
  EXPECT_EQ(form.shown()->slot, 6);
  EXPECT_EQ(form.shown()->group, 5);

  view.choosers[Chooser::kSlot] = "95";  // typed, not yet corrected: slot 90
  form.Run(Handler::kSpinEdit1Change);
  EXPECT_EQ(form.shown()->slot, 90);
  EXPECT_EQ(form.fields().grup, 100);
  EXPECT_TRUE(view.boxes.empty());
}

// A model error ends the handler: the report, the edits and Label3 stay as
// they were, the slot is not stored, and the box follows.
TEST_F(Form, AFailedHandlerLeavesTheScreenAndShowsTheBox) {
  form.Run(Handler::kFormActivate);
  const auto memo = view.memo;
  view.edits[EditField::obor0] = "0";
  form.Run(Handler::kButton2Click);
  EXPECT_EQ(view.boxes, std::vector<std::string>{"Diz: Floating point division by zero."});
  EXPECT_EQ(view.memo, memo);
  EXPECT_EQ(view.edits.at(EditField::obor0), "0");
  EXPECT_EQ(Cp1251ToUtf8(view.label3), "50 % Группа № 1");
  EXPECT_FALSE(run.stored().Contains(1));

  form.ShowError("Not saved");
  EXPECT_EQ(view.boxes.back(), "Diz: Not saved.");
}

// The explanation is of the last computation: none before the first, the
// report on screen's lines among its own, and after a failed handler the
// failing step, while the screen keeps the report before it.
TEST_F(Form, ExplanationOfTheLastComputation) {
  EXPECT_EQ(form.Explain('.'), std::nullopt);
  form.Run(Handler::kFormActivate);
  view.choosers[Chooser::kSlot] = "6";
  form.Run(Handler::kSpinEdit1Change);
  form.Run(Handler::kButton1Click);
  const std::optional<Explanation> e = form.Explain(',');
  ASSERT_TRUE(e);
  EXPECT_EQ(e->slot, 6);
  EXPECT_EQ(e->group, 1);
  const Report comma = BuildReport(1, "50", form.fields(), ',');
  for (const std::string& line : comma.lines) {
    if (line != " ") {
      EXPECT_EQ(std::count(e->lines.begin(), e->lines.end(), line), 1) << Cp1251ToUtf8(line);
    }
  }

  view.edits[EditField::obor0] = "0";
  form.Run(Handler::kButton2Click);
  EXPECT_EQ(Memo(16), "постоянная времени судна 200");
  const std::vector<std::string> lines = form.Explain('.')->lines;
  EXPECT_EQ(Cp1251ToUtf8(lines.end()[-2]),
            "Ошибка на шаге «крутящий момент»: Floating point division by zero.");
}

}  // namespace
}  // namespace diz
