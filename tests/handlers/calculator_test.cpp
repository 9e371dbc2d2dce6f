// The window's handlers on their own: what each returns, stores and keeps
// when it fails. The window tests drive the same steps through the widgets.
#include "handlers/calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "report/explanation.h"
#include "report/messages.h"
#include "text/cp1251.h"

namespace diz {
namespace {

std::string Line(const Report& r, int n) {
  return Cp1251ToUtf8(r.lines[static_cast<std::size_t>(n - 1)]);
}

bool SameRecord(const tdvidiz& a, const tdvidiz& b) {
  return std::memcmp(&a, &b, sizeof(tdvidiz)) == 0;
}

// The handlers on a run that works on cat, so a test can change a slot first.
class Handlers : public testing::Test {
 protected:
  Catalogue cat = dvi_;
  RunCatalogue run{cat};
  const StoredSlots& stored = run.stored();
  Calculator calc{run};
};

TEST(Calculator, HeaderExampleHolds) {
  RunCatalogue run;
  run.Start(dvi_);
  Calculator calc(run);
  const StoredSlots& stored = run.stored();
  const Catalogue& cat = run.working();
  Report r = calc.Activate({"1", "1"}, '.');
  EXPECT_EQ(Line(r, 1), "50 % Группа № 1");
  EXPECT_EQ(Line(r, 17), "постоянная времени двигателя 0");
  EXPECT_EQ(calc.fields().grup, 0);
  r = *calc.ChooseSlot({"6", "1"}, '.');
  EXPECT_EQ(Line(r, 2), "НАЗВАНИЕ ДВИГАТЕЛЯ RND90");
  EXPECT_EQ(calc.fields().grup, 0);
  EXPECT_TRUE(stored.empty());
  r = *calc.ApplyGroup(r, {"6", "1"}, '.');
  EXPECT_EQ(Line(r, 16), "постоянная времени судна 200");
  EXPECT_EQ(Line(r, 17), "постоянная времени двигателя 5");
  EXPECT_EQ(calc.fields().grup, 50);
  EXPECT_TRUE(stored.Contains(6));
  EXPECT_TRUE(SameRecord(cat.slot(6), dvi_.slot(6)));  // its own values, read back

  EditTexts typed = r;
  typed[EditField::mat] = "abc";
  try {
    calc.Store(typed, {"6", "1"}, '.');
    ADD_FAILURE() << "no error";
  } catch (const ConvertError& e) {
    EXPECT_EQ(ErrorMessage(e), "'abc' is not a valid integer value");
  }
}

TEST_F(Handlers, NothingHappensBeforeActivation) {
  const EditTexts edits{"X", "1", "2", "3", "4", "0", "1"};
  EXPECT_EQ(calc.ChooseSlot({"2", "1"}, '.'), std::nullopt);
  EXPECT_EQ(calc.Store(edits, {"2", "1"}, '.'), std::nullopt);
  EXPECT_EQ(calc.ApplyGroup(edits, {"2", "3"}, '.'), std::nullopt);
  EXPECT_EQ(calc.model(), nullptr);
  EXPECT_EQ(calc.fields().grup, 0);
  EXPECT_TRUE(stored.empty());
  EXPECT_EQ(cat, dvi_);
}

TEST(Choosers, TextsStandForSlotsAndGroups) {
  struct Case {
    const char* text;
    int slot, group;
  };
  const Case cases[] = {{"", 1, 1},    {"7", 7, 6},   {"95", 90, 6}, {"0", 1, 1},  {"-5", 1, 1},
                        {"$A", 10, 6}, {"abc", 1, 1}, {"3", 3, 3},   {" 2", 2, 2}, {"90", 90, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(Calculator::SlotNumber(c.text), c.slot) << c.text;
    EXPECT_EQ(Calculator::GroupNumber(c.text), c.group) << c.text;
  }
}

// "Изменения" failing at each step: what it read before the step stays read,
// nothing is shown, and the catalogue and its marks stay as they were.
TEST_F(Handlers, AFailedStoreKeepsWhatItDidBeforeTheFailingStep) {
  const Report first = calc.Activate({"1", "1"}, '.');
  const std::string huge = "1" + std::string(320, '0');
  struct Case {
    const char* what;
    std::function<void(EditTexts&)> type;
    std::string message;
    std::function<void(const EngineValues& fields, const EngineValues& model)> check;
  };
  const Case cases[] = {
      {"a real beyond the double range",
       [&](EditTexts& e) { e[EditField::obor0] = "99", e[EditField::moch0] = huge; },
       "Floating point overflow",
       [](const EngineValues& f, const EngineValues& m) {
         EXPECT_EQ(f.obor0, 99);
         EXPECT_EQ(f.moch0, 2750);
         EXPECT_EQ(m.obor0, 121);
       }},
      {"a material code that is no integer",
       [](EditTexts& e) { e[EditField::SS] = "170", e[EditField::mat] = "abc"; },
       "'abc' is not a valid integer value",
       [](const EngineValues& f, const EngineValues& m) {
         EXPECT_EQ(f.SS, 170);
         EXPECT_EQ(f.mat, 0);
         EXPECT_EQ(m.SS, 180);
       }},
      {"a cavity count that is no integer",
       [](EditTexts& e) { e[EditField::mat] = "300", e[EditField::bb] = "1.5"; },
       "'1.5' is not a valid integer value",
       [](const EngineValues& f, const EngineValues& m) {
         EXPECT_EQ(f.mat, 44);
         EXPECT_EQ(f.bb, 1);
         EXPECT_EQ(m.mat, 0);
       }},
      {"a speed of 0", [](EditTexts& e) { e[EditField::obor0] = "0", e[EditField::nazv] = "ZERO"; },
       "Floating point division by zero",
       [](const EngineValues& f, const EngineValues& m) {
         EXPECT_EQ(f.obor0, 0);
         EXPECT_EQ(f.nazv, "ZERO");
         EXPECT_EQ(m.obor0, 0);  // handed to the model before Recalc failed
         EXPECT_EQ(m.nazv, "ZERO");
         EXPECT_EQ(FormatNum(f.t_sud, '.'), "267.362221581323");  // results as before
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calc.Activate({"1", "1"}, '.');  // from the first report each time
    EditTexts edits = first;
    c.type(edits);
    try {
      calc.Store(edits, {"1", "1"}, '.');
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EngineValues model;
    calc.model()->GetData(model);
    c.check(calc.fields(), model);
    EXPECT_EQ(cat, dvi_);
    EXPECT_TRUE(stored.empty());
  }
}

TEST_F(Handlers, AFailedSlotChangeLeavesTheFieldsOfTheEngineShown) {
  cat.slot(2).obor0 = 0;
  calc.Activate({"1", "1"}, '.');
  EXPECT_THROW(calc.ChooseSlot({"2", "1"}, '.'), ZeroDivideError);
  EXPECT_EQ(calc.fields().nazv, "K84EF");
  EngineValues model;
  calc.model()->GetData(model);
  EXPECT_EQ(model.nazv, SlotName(cat.slot(2)));
}

// A failed calibration leaves the new model as far as it got; the next
// activation calibrates again on slot 6 as the catalogue holds it then.
TEST_F(Handlers, ActivationCalibratesOnTheSlotSixOfItsCatalogue) {
  cat.slot(6).obor0 = 0;
  EXPECT_THROW(calc.Activate({"6", "1"}, '.'), ZeroDivideError);
  EXPECT_NE(calc.model(), nullptr);

  cat.slot(6) = dvi_.slot(7);  // another reference engine
  const Report at_zero = calc.Activate({"6", "1"}, '.');
  EXPECT_EQ(Line(at_zero, 2), "НАЗВАНИЕ ДВИГАТЕЛЯ " + Cp1251ToUtf8(SlotName(dvi_.slot(7))));
  const Report r = *calc.ApplyGroup(at_zero, {"6", "1"}, '.');
  EXPECT_EQ(Line(r, 16), "постоянная времени судна 200");
  EXPECT_EQ(Line(r, 17), "постоянная времени двигателя 5");
}

// The model's trace is of the last computation, at the slot and group the
// choosers named: Activate's calibration and first report at load 0, a
// material code of 2 typed over an engine with code 0, a slot change that
// failed; a failure before the model computes leaves it as it was.
TEST_F(Handlers, TraceIsOfTheLastComputation) {
  EXPECT_FALSE(calc.trace().calibration.ran || calc.trace().engine.ran);
  const auto explained = [&] {
    std::vector<std::string> lines;
    for (const std::string& line : Explain(calc.trace(), calc.traced_group(), '.').lines) {
      lines.push_back(Cp1251ToUtf8(line));
    }
    return lines;
  };
  const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };

  const Report first = calc.Activate({"1", "2"}, '.');
  EXPECT_TRUE(calc.trace().calibration.ran);
  EXPECT_EQ(calc.trace().slot, 1);
  EXPECT_EQ(calc.traced_group(), 2);
  EXPECT_EQ(calc.trace().engine.in.grup, 0);
  std::vector<std::string> lines = explained();
  EXPECT_TRUE(has(lines, "  P = 0 (нагрузка, %): нагрузка еще не задана."));
  EXPECT_TRUE(has(lines, Line(first, 17)));  // "постоянная времени двигателя 0"

  EditTexts typed = *calc.ChooseSlot({"5", "1"}, '.');
  typed[EditField::mat] = "2";
  const Report kept = *calc.Store(typed, {"5", "1"}, '.');
  lines = explained();
  EXPECT_TRUE(has(lines, Line(kept, 14))) << Line(kept, 14);
  EXPECT_TRUE(has(lines,
                  "  вычисленный для двигателя, рассчитанного перед этим: № 5 в каталоге K98GF, "
                  "код материала 0"));

  typed[EditField::obor0] = "abc1";
  typed[EditField::mat] = "x";
  EXPECT_THROW(calc.Store(typed, {"9", "3"}, '.'), ConvertError);
  EXPECT_EQ(explained(), lines) << "no computation, no new trace";

  cat.slot(3).obor0 = 0;
  EXPECT_THROW(calc.ChooseSlot({"3", "4"}, '.'), ZeroDivideError);
  EXPECT_EQ(calc.trace().slot, 3);
  EXPECT_EQ(calc.traced_group(), 4);
  lines = explained();
  EXPECT_EQ(lines.back(), "Следующие шаги не выполнялись.");
  EXPECT_TRUE(has(lines, "Ошибка на шаге «крутящий момент»: Floating point division by zero."));
  EXPECT_TRUE(has(lines, "Двигатель № 3 в каталоге"));
}

// The store goes into the chosen slot of the calculator's own catalogue, as
// the edits read back; the name keeps 10 characters there, whole elsewhere.
TEST_F(Handlers, StoreWritesTheChosenSlotAsTheEditsReadBack) {
  const Catalogue global = dvi;
  cat.slot(7).gap2[0] = 9;
  const Report shown = *[&] {
    calc.Activate({"1", "1"}, ',');
    return calc.ChooseSlot({"7", "1"}, ',');
  }();
  EditTexts edits = shown;
  edits[EditField::nazv] = "ABCDEFGHIJKL";
  edits[EditField::DD] = "84,123456789012311";
  edits[EditField::mat] = "-1";
  const Report r = *calc.Store(edits, {"7", "2"}, ',');
  EXPECT_EQ(Line(r, 1), "80 % Группа № 2");  // the group shown, not yet applied
  EXPECT_EQ(calc.fields().grup, 0);
  EXPECT_EQ(r[EditField::nazv], "ABCDEFGHIJKL");
  EXPECT_EQ(r[EditField::DD], "84,1234567890123");
  EXPECT_EQ(r[EditField::mat], "255");
  EXPECT_EQ(calc.fields().DD, 84.123456789012311);

  tdvidiz expected = dvi_.slot(7);
  expected.gap2[0] = 9;
  SetSlotName(expected, "ABCDEFGHIJ");
  expected.DD = 84.1234567890123;
  expected.mat = 255;
  EXPECT_TRUE(SameRecord(cat.slot(7), expected));
  EXPECT_TRUE(stored.Contains(7));
  EXPECT_FALSE(stored.Contains(1));
  EXPECT_EQ(dvi, global);

  // A real still showing as the report wrote it reads as the value it shows;
  // one typed goes through the tolerant reader.
  edits = r;
  edits[EditField::SS] = "2E-5";
  calc.Store(edits, {"7", "2"}, ',');
  EXPECT_EQ(calc.fields().DD, 84.1234567890123);
  EXPECT_EQ(calc.fields().SS, 2.5);
}

// Each real edit goes into its own field of the slot: a long typed value is
// computed with as typed and kept in the slot as the report shows it, while
// the other fields keep their values.
TEST_F(Handlers, StoreKeepsEachTypedRealAsShown) {
  for (const EngineInput& input : kEngineInputs) {
    if (input.kind != InputKind::kReal) continue;
    SCOPED_TRACE(input.name);
    cat.slot(7) = dvi_.slot(7);
    calc.Activate({"7", "1"}, ',');
    EditTexts edits = *calc.ChooseSlot({"7", "1"}, ',');
    edits[input.field] = "123,456789012345678";
    const Report r = *calc.Store(edits, {"7", "1"}, ',');
    EXPECT_EQ(r[input.field], "123,456789012346");
    EXPECT_EQ(calc.fields().*input.real, 123.456789012345678);

    tdvidiz expected = dvi_.slot(7);
    expected.*input.record_real = 123.456789012346;
    EXPECT_TRUE(SameRecord(cat.slot(7), expected));
  }
  EXPECT_TRUE(stored.Contains(7));
}

}  // namespace
}  // namespace diz
