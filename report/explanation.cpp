/*
 * Turns the recorded trace of a model run into lines of text that show each step's formula, the
 * same formula with its numbers, and the result. Explain writes the calibration on the reference
 * engine first and the engine's own computation after it, each through a StepWriter, with
 * SharedSteps covering the part they have in common. Nothing is calculated anew here: step values
 * come from the trace, and the engine's result lines come from a report built out of the same
 * values. A StepWriter falls silent at the first step the trace lacks, so steps must be written in
 * the order the model ran them. Lines are kept in Windows-1251; ExplanationText converts them to
 * UTF-8.
 */
#include "report/explanation.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "model/constants.h"
#include "model/extended.h"
#include "report/groups.h"
#include "report/messages.h"
#include "report/report.h"
#include "text/cp1251.h"
#include "text/cp1251_literal.h"
#include "text/numtext.h"

namespace diz {

namespace {

// A text written here in UTF-8, held in Windows-1251: "радиус"_w.
template <Cp1251Literal L>
constexpr std::string_view operator""_w() {
  return L.view();
}

// The report's lines that show a step's value, from 0.
constexpr std::size_t kRadKrLine = 10, kRastCilLine = 11, kDlShatLine = 12, kKMatLine = 13,
                      kMomInLine = 14, kTSudLine = 15, kTDvLine = 16, kKSamoregLine = 17,
                      kKNagrLine = 18;

// The two inexact constants the values put in show, as the model holds them
// (model/constants.h), rounded to double.
struct ShownConstants {
  double two_pi = 0, self_regulation = 0;
  ShownConstants() {
    // Declared first so that it is in force during both conversions below.
    [[maybe_unused]] const Extended::Scope scope;
    two_pi = Extended::FromParts(kTwoPi.significand, kTwoPi.exponent).ToDouble();
    self_regulation = Extended::FromParts(kSelfRegulationAtFullLoad.significand,
                                          kSelfRegulationAtFullLoad.exponent)
                          .ToDouble();
  }
};

const ShownConstants& Constants() {
  // Built on the first call and shared afterwards, so the conversion runs once and not during
  // static initialisation.
  static const ShownConstants constants;
  return constants;
}

// A number put into a formula: as the report writes it, a negative one in
// brackets.
void AppendValue(std::string& out, double v, char sep) {
  // out may already hold text, so the sign is looked for where the number starts: "K = " with -2.5
  // becomes "K = (-2.5)".
  const std::size_t at = out.size();
  AppendNum(out, v, sep);
  if (out[at] == '-') {
    out.insert(at, 1, '(');
    out += ')';
  }
}

// A formula's pattern filled in: each "#" takes the next value, each "." (the
// constants' decimal points) becomes the separator.
std::string Fill(std::string_view indent, std::string_view pattern, char sep,
                 std::initializer_list<double> values = {}) {
  // The indent is copied untouched, but every "." in the pattern is replaced, so a pattern can't
  // hold a full stop. With the separator ",", "A = 1.5 * #" and the value 10 give "A = 1,5 * 10".
  // A "#" left without a value shows 0.
  std::string out(indent);
  auto next = values.begin();
  for (char c : pattern) {
    if (c == '#') {
      AppendValue(out, next != values.end() ? *next++ : 0, sep);
    } else {
      out += c == '.' ? sep : c;
    }
  }
  return out;
}

std::string Cat(std::initializer_list<std::string_view> parts) {
  // The parts may view temporaries of the calling expression; they are copied here, before those
  // end.
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// A label without its trailing blank: the step's name.
std::string_view Name(std::string_view label) {
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  return label;
}

std::string SlotText(int slot) {
  return Cat({"№ "_w, FormatInt(slot), " в каталоге"_w});
}

// Writes the steps of one computation, each under the indent.
class StepWriter {
 public:
  // lines and part are held by reference and must outlive the writer.
  StepWriter(std::vector<std::string>& lines, const ComputationTrace& part, std::string indent,
             char sep)
      : lines_(lines), part_(part), indent_(std::move(indent)), sep_(sep) {}

  double operator[](ModelStep step) const { return part_.value(step); }

  // A step: its title (label and value, or the report's line itself), its
  // formula and the formula with the values put in; a failed step's title
  // without a value and then the error. Nothing once the computation stopped.
  void Step(ModelStep step, std::string_view label, std::string_view formula,
            std::string_view pattern, std::initializer_list<double> values,
            std::string_view report_line = {}) {
    if (stopped_) return;
    if (part_.Has(step)) {
      Title(step, label, report_line);
    } else if (part_.failure && part_.failure->step == step) {
      // A failed step has no value, so it gets the bare name even when a report line was passed.
      // Its formula and inputs still follow, showing the numbers it failed on, and Fail closes the
      // block.
      lines_.push_back(Cat({indent_, Name(label)}));
    } else {
      // Neither a value nor the failure belongs to this step. The flag silences every later call
      // too, even for a step that has a value.
      stopped_ = true;  // the computation ended before this step
      return;
    }
    const std::string inner = indent_ + "  ";
    if (!formula.empty()) lines_.push_back(Fill(inner, formula, sep_));
    lines_.push_back(Fill(inner, pattern, sep_, values));
    if (!part_.Has(step)) Fail(Name(label));
  }

  // The material coefficient by the rule the code chose; a kept one said plainly.
  void MaterialStep(std::string_view label, std::string_view report_line) {
    // The values below go in the order of each pattern's "#" signs, which differs between the two
    // rules. With i = 4, D = 10 and L = 20, cast iron gives 2 * 0.6 * 10 + 0.25 * 20 = 17 and
    // silumin 0.38 * 20 - 2 * 0.17 * 10 = 4.2.
    const double i = part_.in.bb, d = part_.in.DD, l = part_.value(ModelStep::kDlShat);
    switch (part_.k_mat_rule) {
      case KMatRule::kCastIron:
        Step(ModelStep::kKMat, label, "код материала 0 (чугун): K = sqrt(i) * 0.6 * D + 0.25 * L"_w,
             "K = sqrt(#) * 0.6 * # + 0.25 * #"_w, {i, d, l}, report_line);
        return;
      case KMatRule::kSilumin:
        Step(ModelStep::kKMat, label,
             "код материала 1 (сулумин): K = 0.38 * L - sqrt(i) * 0.17 * D"_w,
             "K = 0.38 * # - sqrt(#) * 0.17 * #"_w, {l, i, d}, report_line);
        return;
      case KMatRule::kKept:
        break;
    }
    // Step is bypassed for a kept coefficient, so its stop rule is repeated here.
    if (stopped_ || !part_.Has(ModelStep::kKMat)) {
      stopped_ = true;
      return;
    }
    Title(ModelStep::kKMat, label, report_line);
    const std::string inner = indent_ + "  ";
    lines_.push_back(Cat({inner, "код материала "_w, FormatInt(part_.in.mat),
                          " не 0 и не 1: коэффициент не вычисляется, остается прежний,"_w}));
    const KMatOrigin& from = part_.k_mat_from;
    std::string origin = inner;
    // Names the computation that left the coefficient in the model. An engine without a catalogue
    // slot (slot 0) is given by name alone.
    switch (from.source) {
      case KMatSource::kCalibration:
        origin += Cat({"вычисленный при настройке на эталонный двигатель "_w, SlotText(from.slot),
                       " "_w, ShownName(from.nazv)});
        break;
      case KMatSource::kEngine:
        origin +=
            Cat({"вычисленный для двигателя, рассчитанного перед этим: "_w,
                 from.slot > 0 ? SlotText(from.slot) + " " : std::string(), ShownName(from.nazv)});
        break;
      case KMatSource::kUnknown:
        origin += "тот, что модель держала до этого расчета"_w;
        break;
    }
    // The material code belongs to the engine that the coefficient came from, so an unknown source
    // has none to show.
    if (from.source != KMatSource::kUnknown) {
      origin += Cat({", код материала "_w, FormatInt(from.mat)});
    }
    lines_.push_back(std::move(origin));
    std::string kept = inner + "K = ";
    AppendValue(kept, part_.value(ModelStep::kKMat), sep_);
    kept += "; от него зависят момент инерции и постоянные времени"_w;
    lines_.push_back(std::move(kept));
  }

 private:
  // A step's first line: the report's line for it, else its label and value.
  void Title(ModelStep step, std::string_view label, std::string_view report_line) {
    // Taking the report's line whole keeps the explanation and the report the same to the last
    // digit.
    if (!report_line.empty()) {
      lines_.push_back(Cat({indent_, report_line}));
      return;
    }
    // The value follows the label directly, so a label must end in a blank.
    std::string title = Cat({indent_, label});
    AppendNum(title, part_.value(step), sep_);
    lines_.push_back(std::move(title));
  }

  void Fail(std::string_view name) {
    // Reads part_.failure without a check; Step calls this only after finding the failure at its
    // own step.
    lines_.push_back(Cat(
        {indent_, "Ошибка на шаге «"_w, name, "»: "_w, MessageBoxText(part_.failure->message)}));
    lines_.push_back(Cat({indent_, "Следующие шаги не выполнялись."_w}));
    stopped_ = true;
  }

  std::vector<std::string>& lines_;
  const ComputationTrace& part_;
  std::string indent_;
  char sep_;
  bool stopped_ = false;
};

// The steps both computations share: dimensions, material coefficient, the
// moment of inertia before scaling. report: the report's lines, or none (the
// calibration), whose titles are then the labels with the values.
void SharedSteps(StepWriter& w, const ComputationTrace& part, const Report* report) {
  const auto line = [&](std::size_t n) {
    // An empty view makes Title fall back to the label and value. The other views point into the
    // report, which must live until the steps are written.
    return report ? std::string_view(report->lines[n]) : std::string_view();
  };
  const double i = part.in.bb, d = part.in.DD, s = part.in.SS;
  // With S = 10 and D = 10 these three steps give L = 20, R = 5 and A = 15. L has to come before
  // the material coefficient, which uses it.
  w.Step(ModelStep::kDlShat, ReportLabel(kDlShatLine), "L = 2 * S (см)"_w, "L = 2 * #"_w, {s},
         line(kDlShatLine));
  w.Step(ModelStep::kRadKr, ReportLabel(kRadKrLine), "R = S / 2 (см)"_w, "R = # / 2"_w, {s},
         line(kRadKrLine));
  w.Step(ModelStep::kRastCil, ReportLabel(kRastCilLine), "A = 1.5 * D (см)"_w, "A = 1.5 * #"_w, {d},
         line(kRastCilLine));
  w.MaterialStep(ReportLabel(kKMatLine), line(kKMatLine));
  const double r = w[ModelStep::kRadKr], k = w[ModelStep::kKMat], a = w[ModelStep::kRastCil];
  // The pattern has eleven "#" signs, and the list repeats i, D and R to match them one for one.
  // With i = 4, R = 5, D = 10, K = 17 and A = 15 the result is 3125 * 490 / (33 * 100000), about
  // 0.464.
  w.Step(ModelStep::kMomIn0, "момент инерции без масштаба "_w,
         "J0 = sqrt(i) * 1.25 * R^3 * D * (sqrt(i) * K * D + A * D) / ((sqrt(i) * 1.4 * D + R) * "
         "100000)"_w,
         "J0 = sqrt(#) * 1.25 * #^3 * # * (sqrt(#) * # * # + # * #) / ((sqrt(#) * 1.4 * # + #) * "
         "100000)"_w,
         {i, r, d, i, k, d, a, d, i, d, r});
}

void Calibration(std::vector<std::string>& lines, const ComputationTrace& part, char sep) {
  const ModelInputs& in = part.in;
  lines.push_back(Cat(
      {"Настройка на эталонный двигатель "_w, SlotText(part.slot), ": "_w, ShownName(in.nazv)}));
  lines.emplace_back(
      "  Масштабы k_mom и k_tdv выбираются так, чтобы эталон при нагрузке 50 % имел"_w);
  lines.emplace_back("  постоянную времени судна 200 и постоянную времени двигателя 5."_w);
  lines.push_back(Cat({"  Настройка выполняется один раз, в начале работы; слот "_w,
                       FormatInt(part.slot), ", измененный позже, ее не меняет."_w}));
  // The integers are joined on by Cat because Fill takes only doubles.
  lines.push_back(Fill("  "_w, "Данные эталона при настройке: n = #; N = #; D = #; S = #; "_w, sep,
                       {in.obor0, in.moch0, in.DD, in.SS}) +
                  Cat({"код материала "_w, FormatInt(in.mat), "; i = "_w, FormatInt(in.bb)}));
  StepWriter w(lines, part, "  ", sep);
  SharedSteps(w, part, nullptr);
  const ShownConstants& c = Constants();
  const double j0 = w[ModelStep::kMomIn0];
  w.Step(ModelStep::kTSud0, "постоянная времени судна без масштаба "_w, "Ts0 = J0 / 6840"_w,
         "Ts0 = # / 6840"_w, {j0});
  // The engine's Ts is k_mom * J0 / 6840, that is k_mom * Ts0, so this scale brings the reference
  // engine to exactly the 200 named above. For Ts0 = 0.5 it is 400, and 400 * 0.5 = 200.
  w.Step(ModelStep::kKMom, "масштаб момента инерции "_w, "k_mom = 200 / Ts0"_w, "k_mom = 200 / #"_w,
         {w[ModelStep::kTSud0]});
  w.Step(ModelStep::kTorque, "крутящий момент "_w, "M = 716.2 * N / n"_w, "M = 716.2 * # / #"_w,
         {in.moch0, in.obor0});
  w.Step(ModelStep::kTDv, "постоянная времени двигателя без масштаба "_w,
         "Td0 = 2 * пи * n * J0 / (120 * M)"_w, "Td0 = # * # * # / (120 * #)"_w,
         {c.two_pi, in.obor0, j0, w[ModelStep::kTorque]});
  // The 4 comes from the 50 % load: the engine's formula divides by 1500 * M' and multiplies by P,
  // and 50 / 1500 is 1 / 30, four times the 1 / 120 in Td0. With Td0 = 0.25 the scale is 5, and 5
  // * 4 * 0.25 gives the wanted 5.
  w.Step(ModelStep::kKTdv, "масштаб постоянной времени двигателя "_w, "k_tdv = 5 / (4 * Td0)"_w,
         "k_tdv = 5 / (4 * #)"_w, {w[ModelStep::kTDv]});
}

// The engine's values as the report takes them: its inputs and each step's.
EngineValues ValuesOf(const ComputationTrace& part) {
  EngineValues v;
  v.nazv = part.in.nazv;
  v.obor0 = part.in.obor0;
  v.moch0 = part.in.moch0;
  v.DD = part.in.DD;
  v.SS = part.in.SS;
  v.mat = part.in.mat;
  v.bb = part.in.bb;
  // Despite its name this holds the load in percent, not the group's number; Engine uses it as P.
  v.grup = part.in.grup;
  // Report lines built from the step values below are shown only for steps the trace has, because
  // Step and MaterialStep check Has before using them.
  v.rad_kr = part.value(ModelStep::kRadKr);
  v.rast_cil = part.value(ModelStep::kRastCil);
  v.dl_shat = part.value(ModelStep::kDlShat);
  v.k_mat = part.value(ModelStep::kKMat);
  v.mom_in = part.value(ModelStep::kMomIn);
  v.t_sud = part.value(ModelStep::kTSud);
  v.t_dv = part.value(ModelStep::kTDv);
  v.k_samoreg = part.value(ModelStep::kKSamoreg);
  v.k_nagr = part.value(ModelStep::kKNagr);
  return v;
}

// The load the engine was computed at, beside the group the report names.
void LoadLines(std::vector<std::string>& lines, int load, int group, char sep) {
  // The load used and the load of the named group can differ. Equal loads need no remark, a load
  // of 0 is explained as not set yet, and any other is given as the last one set. Equality is
  // tested first, so the remark about 0 appears only when the group's load is something else.
  const int group_load = GroupLoad(group);
  const std::string p = Fill("  "_w, "P = # (нагрузка, %)"_w, sep, {double(load)});
  if (load == group_load) {
    lines.push_back(p);
    return;
  }
  const std::string named =
      Cat({"группу "_w, FormatInt(group), " ("_w, GroupLoadText(group), " %)"_w});
  if (load == 0) {
    lines.push_back(Cat({p, ": нагрузка еще не задана."_w}));
    lines.emplace_back(
        "  До первого «Нулевой расчет» (или смены группы) модель считает при нагрузке 0,"_w);
    lines.push_back(
        Cat({"  хотя отчет называет "_w, named, "; поэтому постоянная времени двигателя"_w}));
    // This follows from the formulas in Engine: P is a factor of Td, and g = P / 100 enters Ks and
    // Kn as a cube.
    lines.emplace_back("  и коэффициенты саморегулирования и нагрузки равны 0."_w);
    return;
  }
  lines.push_back(Cat({p, ": последняя заданная нагрузка; отчет называет "_w, named, "."_w}));
}

// A scale the engine took from the calibration, and why it is what it is when
// the calibration stopped before it.
std::string ScaleText(std::string_view name, double value, ModelStep step,
                      const ComputationTrace& calibration, char sep) {
  std::string out(name);
  out += " = ";
  AppendValue(out, value, sep);
  // The remark is for a calibration that ran but stopped early; if none ran, Explain has already
  // said so.
  if (calibration.ran && !calibration.Has(step)) {
    out += " (настройка прервалась раньше и его не вычислила)"_w;
  }
  return out;
}

void Engine(std::vector<std::string>& lines, const ModelTrace& trace, int group, char sep) {
  const ComputationTrace& part = trace.engine;
  const ModelInputs& in = part.in;
  // The report is built again from the trace, so its lines can be quoted by index. The indexes
  // here and the k...Line constants depend on BuildReport's line order and must change with it.
  const Report report = BuildReport(group, GroupLoadText(group), ValuesOf(part), sep);
  lines.push_back(part.slot > 0 ? Cat({"Двигатель "_w, SlotText(part.slot)})
                                : std::string("Двигатель"_w));
  lines.push_back(report.lines[0]);
  LoadLines(lines, in.grup, group, sep);
  lines.push_back(report.lines[1]);
  const std::string_view symbols[] = {"  n (об/мин)"_w, "  N (кВт на цилиндр)"_w, "  D (см)"_w,
                                      "  S (см)"_w};
  for (std::size_t n = 0; n < 4; ++n) {
    lines.push_back(report.lines[3 + n]);
    lines.emplace_back(symbols[n]);
  }
  lines.push_back(report.lines[7]);
  lines.push_back(report.lines[8]);
  lines.emplace_back("  i"_w);
  lines.push_back(
      Cat({"Масштабы из настройки: "_w,
           ScaleText("k_mom", part.k_mom, ModelStep::kKMom, trace.calibration, sep), "; ",
           ScaleText("k_tdv", part.k_tdv, ModelStep::kKTdv, trace.calibration, sep)}));

  StepWriter w(lines, part, "", sep);
  SharedSteps(w, part, &report);
  const ShownConstants& c = Constants();
  const double load = in.grup, j0 = w[ModelStep::kMomIn0], g = w[ModelStep::kLoadShare];
  w.Step(ModelStep::kTorque, "крутящий момент "_w, "M' = N / n * 716.2"_w, "M' = # / # * 716.2"_w,
         {in.moch0, in.obor0});
  // Six values in pattern order: 2 * pi, k_tdv, n, J0, P and M'. The formula takes the unscaled
  // J0, not J, since k_tdv is its own scale.
  w.Step(ModelStep::kTDv, ReportLabel(kTDvLine), "Td = 2 * пи * k_tdv * n * J0 * P / (1500 * M')"_w,
         "Td = # * # * # * # * # / (1500 * #)"_w,
         {c.two_pi, part.k_tdv, in.obor0, j0, load, w[ModelStep::kTorque]}, report.lines[kTDvLine]);
  // J must be written before Ts, which is computed from it.
  w.Step(ModelStep::kMomIn, ReportLabel(kMomInLine), "J = k_mom * J0"_w, "J = # * #"_w,
         {part.k_mom, j0}, report.lines[kMomInLine]);
  w.Step(ModelStep::kTSud, ReportLabel(kTSudLine), "Ts = J / 6840"_w, "Ts = # / 6840"_w,
         {w[ModelStep::kMomIn]}, report.lines[kTSudLine]);
  w.Step(ModelStep::kLoadShare, "доля нагрузки "_w, "g = P / 100"_w, "g = # / 100"_w, {load});
  // At a load of 50 % g is 0.5 and its cube 0.125, so Ks is an eighth of C: about 0.0219 * 0.125 =
  // 0.00274.
  w.Step(ModelStep::kKSamoreg, ReportLabel(kKSamoregLine), "Ks = C * g^3; C = пи^2 / 450"_w,
         "Ks = # * #^3"_w, {c.self_regulation, g}, report.lines[kKSamoregLine]);
  // With N = 60, n = 1500 and g = 0.5 this is 0.04 * 0.125 = 0.005.
  w.Step(ModelStep::kKNagr, ReportLabel(kKNagrLine), "Kn = N / n * g^3"_w, "Kn = # / # * #^3"_w,
         {in.moch0, in.obor0, g}, report.lines[kKNagrLine]);
}

}  // namespace

Explanation Explain(const ModelTrace& trace, int group, char sep) {
  Explanation e;
  e.slot = trace.slot;
  e.group = group;
  // Engine asks for this text too, but only when an engine was computed; the call here covers a
  // trace without one.
  GroupLoadText(group);  // the group's check, before anything is written
  std::vector<std::string>& lines = e.lines;
  lines.emplace_back(
      "Модель считает с 64-разрядной мантиссой и округляет до двойной точности каждое значение,"_w);
  lines.emplace_back("которое хранит; числа показаны, как в отчете, до 15 значащих цифр."_w);
  lines.emplace_back();
  // The two parts are written independently, so an engine is still explained when no calibration
  // was recorded.
  if (trace.calibration.ran) {
    Calibration(lines, trace.calibration, sep);
  } else {
    lines.emplace_back("Настройка на эталонный двигатель не записана."_w);
  }
  lines.emplace_back();
  if (trace.engine.ran) {
    Engine(lines, trace, group, sep);
  } else {
    lines.emplace_back("Двигатель не рассчитывался."_w);
  }
  return e;
}

std::string ExplanationTitle(const Explanation& e) {
  return Cat({"Как рассчитано: двигатель "_w, SlotText(e.slot), ", группа нагрузки "_w,
              FormatInt(e.group)});
}

ExplanationSheet SheetOfExplanation(const Explanation& e, std::string_view catalogue,
                                    const LocalTime& at) {
  // Only the slot and group are filled in: this report serves to get the heading and footer from
  // SheetOf, while the body is the explanation's own lines.
  Report report;
  report.slot = e.slot;
  report.group = e.group;
  const ReportSheet sheet = SheetOf(report, "Как рассчитано"_w, catalogue, at);
  return {SheetHeading(sheet), e.lines, SheetFooter(sheet)};
}

std::string ExplanationClipboardText(const std::vector<std::string>& lines) {
  std::string text;
  // Every line ends in CR LF, the last one included; no lines give an empty text. The bytes stay
  // in Windows-1251.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string ExplanationText(const std::vector<std::string>& lines) {
  return Cp1251ToUtf8(ExplanationClipboardText(lines));
}

}  // namespace diz
