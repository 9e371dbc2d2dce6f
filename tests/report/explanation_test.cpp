// The explanation of a report, written from the model's trace: every report
// line in it as the report writes it (all 540 reports of the built-in
// catalogue, with both separators), and the cases a user would wonder at, each
// said plainly.
#include "report/explanation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "model/diz.h"
#include "report/groups.h"
#include "report/report.h"
#include "report/zero_calc.h"
#include "text/cp1251.h"

namespace diz {
namespace {

// The explanation holds Windows-1251 lines while the expected texts in this source are UTF-8, so
// the lines are converted before they are compared.
std::vector<std::string> Utf8Lines(const Explanation& e) {
  std::vector<std::string> lines;
  for (const std::string& line : e.lines) lines.push_back(Cp1251ToUtf8(line));
  return lines;
}

// The first of want (UTF-8) that does not follow the ones before it in lines,
// or "" when all of them appear in that order.
std::string MissingInOrder(const std::vector<std::string>& lines,
                           const std::vector<std::string>& want) {
  // The search goes on from just after the last match, so other lines may stand between, but the
  // order counts. In a, b, c the wanted a, c gives ""; the wanted c, a gives "a". A line wanted
  // twice has to occur twice.
  auto at = lines.begin();
  for (const std::string& w : want) {
    at = std::find(at, lines.end(), w);
    if (at == lines.end()) return w;
    ++at;
  }
  return "";
}

std::string Dump(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Explanation, HeaderExampleHolds) {
  ModelTrace trace;
  Tdiz model;
  // The trace is attached before Calibrate, so that the calibration's steps are recorded too; the
  // explanation opens with them. The slot is set by hand, because the model is given an engine's
  // data and not its number.
  model.SetTrace(&trace);
  model.Calibrate(dvi_.slot(kReferenceSlot));
  trace.slot = 6;
  ZeroCalculation(model, dvi_.slot(6), 1, '.');
  const Explanation e = Explain(trace, 1, '.');
  EXPECT_EQ(e.slot, 6);
  EXPECT_EQ(e.group, 1);
  EXPECT_EQ(Cp1251ToUtf8(ExplanationTitle(e)),
            "Как рассчитано: двигатель № 6 в каталоге, группа нагрузки 1");
  const std::vector<std::string> lines = Utf8Lines(e);
  // The numbers can be followed by hand: R = 155 / 2 = 77.5, and M' = 2900 / 122 * 716.2 =
  // 17024.426, which is the divisor's factor in the last line. With the load of 50 % that line
  // gives 5.
  EXPECT_EQ(
      MissingInOrder(lines, {"Настройка на эталонный двигатель № 6 в каталоге: RND90",
                             "  масштаб момента инерции 22.1642560256858", "    k_mom = 200 / Ts0",
                             "    k_mom = 200 / 9.02353770720855", "Двигатель № 6 в каталоге",
                             "50 % Группа № 1", "радиус кривошипа 77.5", "  R = S / 2 (см)",
                             "  R = 155 / 2", "постоянная времени двигателя 5",
                             "  Td = 2 * пи * k_tdv * n * J0 * P / (1500 * M')",
                             "  Td = 6.28318530717959 * 0.0539748078242381 * 122 * "
                             "61720.9979173065 * 50 / (1500 * 17024.4262295082)"}),
      "")
      << Dump(lines);

  // The speed is set to 0 in a copy, so that the built-in catalogue stays whole for the other
  // tests.
  Catalogue cat = dvi_;
  cat.slot(6).obor0 = 0;
  // The calculation runs again on the same model and trace. The explanation taken afterwards has
  // to end with the failing division and show none of the steps that would have followed it.
  EXPECT_THROW(ZeroCalculation(model, cat.slot(6), 1, '.'), ZeroDivideError);
  const std::vector<std::string> failed = Utf8Lines(Explain(trace, 1, '.'));
  const std::vector<std::string> end = {
      "крутящий момент", "  M' = N / n * 716.2", "  M' = 2900 / 0 * 716.2",
      "Ошибка на шаге «крутящий момент»: Floating point division by zero.",
      "Следующие шаги не выполнялись."};
  // This has to stop the test when it fails, since the next line steps back five places from the
  // end and would leave a shorter vector.
  ASSERT_GE(failed.size(), end.size());
  EXPECT_EQ(std::vector<std::string>(failed.end() - 5, failed.end()), end) << Dump(failed);

  const LocalTime at{2026, 12, 15, 15, 24};
  // The sheet is made from e, taken before the failed calculation, so it describes the good one.
  // Only the file's name is expected in the heading, not its folder.
  const ExplanationSheet sheet = SheetOfExplanation(e, "/home/op/DVI.Tex", at);
  std::vector<std::string> heading;
  for (const std::string& line : sheet.heading) heading.push_back(Cp1251ToUtf8(line));
  EXPECT_EQ(heading, (std::vector<std::string>{"Как рассчитано", "Дата: 15.12.2026 15:24",
                                               "Каталог: DVI.Tex",
                                               "Двигатель № 6 в каталоге, группа нагрузки 1"}));
  EXPECT_EQ(sheet.lines, e.lines);
  EXPECT_EQ(Cp1251ToUtf8(sheet.footer), "Версия " DIZ_VERSION);
  // The byte E0 is the Cyrillic "а" in Windows-1251. The text for a file comes out as UTF-8, the
  // clipboard's keeps the byte, and both end every line, the last and the empty ones included,
  // with CR LF.
  EXPECT_EQ(ExplanationText({"\xE0", "", "b"}), "а\r\n\r\nb\r\n");
  EXPECT_EQ(ExplanationClipboardText({"\xE0", "b"}), "\xE0\r\nb\r\n");
}

// Every slot of the built-in catalogue at every group, as diztable and the
// window's "Нулевой расчет" compute it: each non-blank line of the report is a
// line of the explanation, once, and nothing failed.
TEST(Explanation, EveryReportLineAppearsAsTheReportWritesIt) {
  ModelTrace calibration;
  Tdiz calibrated;
  calibrated.SetTrace(&calibration);
  calibrated.Calibrate(dvi_.slot(kReferenceSlot));
  int explained = 0;
  for (char sep : {'.', ','}) {
    for (int slot = 1; slot <= SAM40; ++slot) {
      for (int group = 1; group <= kGroupCount; ++group) {
        // Each report starts from a copy of the one calibration, so nothing is carried over from
        // the engine before it. The copied model is then given its own trace, which already holds
        // the calibration's steps.
        ModelTrace trace = calibration;
        trace.slot = slot;
        Tdiz model = calibrated;
        model.SetTrace(&trace);
        // The report is built from the values of the very calculation the trace recorded, so a
        // difference between the two texts comes from how they are written and not from the
        // numbers.
        const EngineValues v = ZeroCalculation(model, dvi_.slot(slot), group, sep);
        const Report report = BuildReport(group, GroupLoadText(group), v, sep);
        const Explanation e = Explain(trace, group, sep);
        const std::string where = "slot " + std::to_string(slot) + ", group " +
                                  std::to_string(group) + ", separator " + sep;
        EXPECT_FALSE(trace.engine.failure) << where;
        for (const std::string& line : report.lines) {
          // A line of one space is the report's blank line; it may occur several times and has no
          // counterpart to look for.
          if (line == " ") continue;
          // The lines are compared as raw Windows-1251 bytes, and a count of exactly 1 catches
          // both a missing line and a repeated one. The conversion serves only the message.
          EXPECT_EQ(std::count(e.lines.begin(), e.lines.end(), line), 1)
              << where << ": " << Cp1251ToUtf8(line);
        }
        ++explained;
      }
    }
  }
  // Guards against loops that run short and pass without checking much: the 540 pairs of slot and
  // group, once for each separator, make 1080 reports.
  EXPECT_EQ(explained, 2 * 540);
}

// One engine after another on one calibrated model, as the window computes
// them, and what the explanation of the last one says.
struct Engine {
  int slot;
  const char* name;
  // Codes 0 and 1 each choose a formula for the material coefficient. With any other code the
  // model keeps the coefficient it had, so the result depends on the engines before.
  std::uint8_t mat;
  // In the explanation's formulas these four are n, N, D and S.
  double obor0, moch0, DD, SS;
  // In the formulas bb is i, the number of cavities, and grup is P, the load in percent. It is not
  // the group's number, which stands in ExplanationCase.
  std::uint8_t bb, grup;
};

struct ExplanationCase {
  const char* what;
  std::function<void(tdvidiz&)> reference;  // a change to slot 6 before the calibration
  std::vector<Engine> engines;
  // The group the report names. The model calculates with the engine's own load instead, so a case
  // can set the two apart, as with load 80 under group 1, which stands for 50 %.
  int group;
  char sep;
  std::vector<std::string> lines;  // in this order, UTF-8
  std::vector<std::string> end;    // the last lines, when given
  std::vector<std::string> absent;
};

// The engine most cases start from. Its load of 50 fits group 1, so the unchanged engine brings up
// no remark about a differing load.
constexpr Engine kRnd90{6, "RND90", 0, 122, 2900, 90, 155, 1, 50};

// The engine is taken by value, so a case changes its own copy and kRnd90 stays as it is.
Engine With(Engine e, std::function<void(Engine&)> change) {
  change(e);
  return e;
}

// The value 158.8 is K98GF's by the formula for code 0: 0.6 * 98 + 0.25 * 400 = 58.8 + 100, where
// 400 is twice the stroke of 200. RND90's own would be 54 + 77.5 = 131.5, so the two cannot be
// confused.
const std::vector<std::string> kKeptAfterCode0 = {
    "коэффициент материала 158.8",
    "  код материала 2 не 0 и не 1: коэффициент не вычисляется, остается прежний,",
    "  вычисленный для двигателя, рассчитанного перед этим: № 5 в каталоге K98GF, код материала 0",
    "  K = 158.8; от него зависят момент инерции и постоянные времени"};

TEST(Explanation, CasesSaidPlainly) {
  const auto none = [](tdvidiz&) {};
  // A second engine with another bore and stroke, so that a coefficient kept from it differs from
  // the one the calibration leaves.
  const Engine k98gf{5, "K98GF", 0, 103, 4070, 98, 200, 1, 50};
  // The engines of a case are a history: all are calculated in turn and only the last is
  // explained. Where the load differs, the result follows it in proportion: 5 at 50 % becomes 5 *
  // 80 / 50 = 8 at 80 %.
  const std::vector<ExplanationCase> cases = {
      {"material code 0",
       none,
       {kRnd90},
       1,
       '.',
       {"коэффициент материала 131.5",
        "  код материала 0 (чугун): K = sqrt(i) * 0.6 * D + 0.25 * L",
        "  K = sqrt(1) * 0.6 * 90 + 0.25 * 310"},
       {},
       {}},
      {"material code 1",
       none,
       {With(kRnd90, [](Engine& e) { e.mat = 1; })},
       1,
       '.',
       {"коэффициент материала 102.5",
        "  код материала 1 (сулумин): K = 0.38 * L - sqrt(i) * 0.17 * D",
        "  K = 0.38 * 310 - sqrt(1) * 0.17 * 90", "момент инерции 1219136.96060038"},
       {},
       {}},
      {"material code 2 first: the calibration's coefficient",
       none,
       {With(kRnd90, [](Engine& e) { e.mat = 2, e.slot = 7; })},
       1,
       '.',
       {"  код материала 2 не 0 и не 1: коэффициент не вычисляется, остается прежний,",
        "  вычисленный при настройке на эталонный двигатель № 6 в каталоге RND90, код материала 0",
        "  K = 131.5; от него зависят момент инерции и постоянные времени"},
       {},
       {}},
      {"material code 2 after an engine with code 0",
       none,
       {kRnd90, k98gf, With(kRnd90, [](Engine& e) { e.mat = 2, e.slot = 7; })},
       1,
       '.',
       {"коэффициент материала 158.8", kKeptAfterCode0[1], kKeptAfterCode0[2], kKeptAfterCode0[3],
        "  J0 = sqrt(1) * 1.25 * 77.5^3 * 90 * (sqrt(1) * 158.8 * 90 + 135 * 90) / ((sqrt(1) * "
        "1.4 * 90 + 77.5) * 100000)"},
       {},
       {"  код материала 0 (чугун): K = sqrt(i) * 0.6 * D + 0.25 * L"}},
      {"material code 2 after one with code 2 after one with code 0",
       none,
       {k98gf, With(kRnd90, [](Engine& e) { e.mat = 7; }),
        With(kRnd90, [](Engine& e) { e.mat = 2, e.slot = 7; })},
       1,
       '.',
       kKeptAfterCode0,
       {},
       {}},
      {"material code 2 after an engine with code 1",
       none,
       {With(k98gf, [](Engine& e) { e.mat = 1; }),
        With(kRnd90, [](Engine& e) { e.mat = 2, e.slot = 7; })},
       1,
       '.',
       {"коэффициент материала 135.34",
        "  вычисленный для двигателя, рассчитанного перед этим: № 5 в каталоге K98GF, код "
        "материала 1",
        "  K = 135.34; от него зависят момент инерции и постоянные времени"},
       {},
       {}},
      {"no cavities",
       none,
       {With(kRnd90, [](Engine& e) { e.bb = 0; })},
       1,
       '.',
       {"число полостей цилиндров 0", "коэффициент материала 77.5",
        "  K = sqrt(0) * 0.6 * 90 + 0.25 * 310", "момент инерции без масштаба 0",
        "  J0 = sqrt(0) * 1.25 * 77.5^3 * 90 * (sqrt(0) * 77.5 * 90 + 135 * 90) / ((sqrt(0) * 1.4 "
        "* 90 + 77.5) * 100000)",
        "постоянная времени двигателя 0", "момент инерции 0", "постоянная времени судна 0"},
       {},
       {}},
      {"crankshaft speed 0",
       none,
       {kRnd90, With(kRnd90, [](Engine& e) { e.obor0 = 0; })},
       1,
       '.',
       {"Число оборотов в мин 0"},
       {"момент инерции без масштаба 61720.9979173065",
        "  J0 = sqrt(i) * 1.25 * R^3 * D * (sqrt(i) * K * D + A * D) / ((sqrt(i) * 1.4 * D + R) * "
        "100000)",
        "  J0 = sqrt(1) * 1.25 * 77.5^3 * 90 * (sqrt(1) * 131.5 * 90 + 135 * 90) / ((sqrt(1) * "
        "1.4 * 90 + 77.5) * 100000)",
        "крутящий момент", "  M' = N / n * 716.2", "  M' = 2900 / 0 * 716.2",
        "Ошибка на шаге «крутящий момент»: Floating point division by zero.",
        "Следующие шаги не выполнялись."},
       {"постоянная времени двигателя 5", "момент инерции 1368000"}},
      {"a reference engine with speed 0 at the calibration",
       [](tdvidiz& r) { r.obor0 = 0; },
       {k98gf},
       1,
       '.',
       {"  Данные эталона при настройке: n = 0; N = 2900; D = 90; S = 155; код материала 0; i = 1",
        "  масштаб момента инерции 22.1642560256858", "  крутящий момент", "    M = 716.2 * N / n",
        "    M = 716.2 * 2900 / 0",
        "  Ошибка на шаге «крутящий момент»: Floating point division by zero.",
        "  Следующие шаги не выполнялись.", "Двигатель № 5 в каталоге",
        "Масштабы из настройки: k_mom = 22.1642560256858; k_tdv = 0 (настройка прервалась раньше "
        "и его не вычислила)",
        "постоянная времени двигателя 0"},
       {},
       {"  масштаб постоянной времени двигателя 0"}},
      {"the first report, at load 0",
       none,
       {With(kRnd90, [](Engine& e) { e.grup = 0; })},
       1,
       '.',
       {"50 % Группа № 1", "  P = 0 (нагрузка, %): нагрузка еще не задана.",
        "  До первого «Нулевой расчет» (или смены группы) модель считает при нагрузке 0,",
        "  хотя отчет называет группу 1 (50 %); поэтому постоянная времени двигателя",
        "  и коэффициенты саморегулирования и нагрузки равны 0.", "постоянная времени двигателя 0",
        "постоянная времени судна 200", "доля нагрузки 0",
        "коэффициент саморегулирования двигателя 0", "коэффициент нагрузки двигателя 0"},
       {},
       {}},
      {"a load other than the group's",
       none,
       {With(kRnd90, [](Engine& e) { e.grup = 80; })},
       1,
       '.',
       {"  P = 80 (нагрузка, %): последняя заданная нагрузка; отчет называет группу 1 (50 %).",
        "постоянная времени двигателя 8"},
       {},
       {}},
      {"a comma as the separator",
       none,
       {kRnd90},
       1,
       ',',
       {"  Данные эталона при настройке: n = 122; N = 2900; D = 90; S = 155; код материала 0; i = "
        "1",
        "    Ts0 = 61720,9979173065 / 6840", "радиус кривошипа 77,5", "  A = 1,5 * D (см)",
        "  A = 1,5 * 90", "  K = sqrt(1) * 0,6 * 90 + 0,25 * 310", "  M' = N / n * 716,2",
        "  M' = 2900 / 122 * 716,2", "доля нагрузки 0,5", "  Ks = 0,021932454224643 * 0,5^3",
        "коэффициент нагрузки двигателя 2,97131147540984"},
       {},
       {}},
      {"a negative value in brackets",
       none,
       {With(kRnd90, [](Engine& e) { e.SS = -155; })},
       1,
       '.',
       {"радиус кривошипа -77.5", "  R = (-155) / 2"},
       {},
       {}},
  };
  for (const ExplanationCase& c : cases) {
    Catalogue cat = dvi_;
    c.reference(cat.slot(kReferenceSlot));
    // The model and trace are new for each case but shared by its engines, because the kept
    // material coefficient and its origin have to pass from one engine to the next.
    ModelTrace trace;
    Tdiz model;
    model.SetTrace(&trace);
    // With a reference speed of 0 the calibration throws after it has found k_mom and before
    // k_tdv. The case goes on with that state, and the explanation has to say which scale was not
    // reached.
    try {
      model.Calibrate(cat.slot(kReferenceSlot));
    } catch (const Error&) {
      // as the window: the model stays partly calibrated
    }
    for (const Engine& e : c.engines) {
      // The slot is set for every engine, not only the last, since the explanation may name an
      // earlier one as the source of a kept coefficient.
      trace.slot = e.slot;
      model.SetData(e.name, e.mat, e.obor0, e.moch0, e.DD, e.SS, e.bb, e.grup);
      try {
        model.Recalc();
      } catch (const Error&) {
        // the trace names the failing step
      }
    }
    const std::vector<std::string> lines = Utf8Lines(Explain(trace, c.group, c.sep));
    // The closing lines are joined to the wanted ones, so they also have to come after all of
    // those. The check below then asks that nothing follows them.
    std::vector<std::string> want = c.lines;
    for (const std::string& last : c.end) want.push_back(last);
    EXPECT_EQ(MissingInOrder(lines, want), "") << c.what << "\n" << Dump(lines);
    if (!c.end.empty()) {
      // Keeps the iterator below from going before the first line. Being an ASSERT, it leaves the
      // whole test, so the cases after this one do not run.
      ASSERT_GE(lines.size(), c.end.size()) << c.what;
      EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(c.end.size()),
                                         lines.end()),
                c.end)
          << c.what << "\n"
          << Dump(lines);
    }
    // These are lines that a wrong branch or a step after the failure would have written; a single
    // occurrence fails the case.
    for (const std::string& line : c.absent) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 0) << c.what << ": " << line;
    }
  }
}

}  // namespace
}  // namespace diz
