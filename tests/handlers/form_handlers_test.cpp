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

#include "tests/handlers/recording_view.h"
#include "text/cp1251.h"

namespace diz {
namespace {

using testing_support::RecordingView;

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

// The separator is the view's at each handler; a chooser typed into runs its
// handler even where the text stays; the watchers hear of every handler run,
// of a failed one too, and of a change of the regional settings.
TEST_F(Form, TheViewGivesTheSeparatorAndTheWatchersHearOfEachRun) {
  int told = 0;
  form.Watch([&] { ++told; });
  view.separator = ',';
  form.Run(Handler::kFormActivate);
  EXPECT_EQ(Memo(14), "коэффициент материала 140,4");
  EXPECT_EQ(told, 1);
  view.separator = '.';
  form.TypeIntoChooser(Chooser::kSlot, "1");  // the same slot: its handler runs all the same
  EXPECT_EQ(Memo(14), "коэффициент материала 140.4");
  EXPECT_EQ(told, 2);
  view.edits[EditField::mat] = "abc";
  form.Run(Handler::kButton2Click);
  EXPECT_EQ(told, 3);
  form.SeparatorChanged();
  EXPECT_EQ(told, 4);
  form.TypeIntoChooser(Chooser::kSlot, "95");
  EXPECT_EQ(form.ChosenSlot(), 90);
  EXPECT_EQ(view.choosers.at(Chooser::kSlot), "95");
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
