#include "report/report.h"

#include "text/cp1251.h"

namespace diz {

namespace {

// The lines that show no input, each with its label (written here in UTF-8,
// held in Windows-1251 like every text inside the program) and the result it
// shows, if any; the first shows the group, lines 3 and 10 are blank. The
// inputs' lines are where the table of the engine's inputs puts them.
struct OtherLine {
  std::size_t line;
  std::string_view label;
  double EngineValues::*result;
};
constexpr std::array<OtherLine, 12> kOtherLines = {{
    {0, " % Группа № ", nullptr},
    {2, " ", nullptr},
    {9, " ", nullptr},
    {10, "радиус кривошипа ", &EngineValues::rad_kr},
    {11, "растояние между цилиндрами ", &EngineValues::rast_cil},
    {12, "длина шатуна ", &EngineValues::dl_shat},
    {13, "коэффициент материала ", &EngineValues::k_mat},
    {14, "момент инерции ", &EngineValues::mom_in},
    {15, "постоянная времени судна ", &EngineValues::t_sud},
    {16, "постоянная времени двигателя ", &EngineValues::t_dv},
    {17, "коэффициент саморегулирования двигателя ", &EngineValues::k_samoreg},
    {18, "коэффициент нагрузки двигателя ", &EngineValues::k_nagr},
}};
static_assert(kOtherLines.size() + kInputCount == kReportLines);

struct Labels {
  std::array<std::string, kReportLines> text;
  Labels() {
    for (const OtherLine& other : kOtherLines) text[other.line] = Utf8ToCp1251(other.label);
    for (const EngineInput& input : kEngineInputs) {
      text[input.report_line] = std::string(input.report_label);
    }
  }
};

const Labels& GetLabels() {
  static const Labels labels;
  return labels;
}

}  // namespace

std::string ShownName(std::string_view nazv) {
  std::string shown(nazv);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return shown;
}

std::string InputText(const EngineInputs& inputs, const EngineInput& input, char sep) {
  switch (input.kind) {
    case InputKind::kName:
      return ShownName(inputs.nazv);
    case InputKind::kReal:
      return FormatNum(inputs.*input.real, sep);
    case InputKind::kCode:
      return FormatInt(inputs.*input.code);
  }
  return {};
}

std::string_view ReportLabel(std::size_t line) {
  return GetLabels().text.at(line);
}

Report BuildReport(int group, std::string_view group_text, const EngineValues& v, char sep) {
  const auto& label = GetLabels().text;
  Report r;
  r.values[0] = FormatInt(group);
  for (const OtherLine& other : kOtherLines) {
    if (other.result) r.values[other.line] = FormatNum(v.*other.result, sep);
  }
  for (const EngineInput& input : kEngineInputs) {
    r[input.field] = InputText(v, input, sep);
    r.values[input.report_line] = r[input.field];
  }
  for (std::size_t i = 0; i < r.lines.size(); ++i) r.lines[i] = label[i] + r.values[i];
  r.lines[0] = std::string(group_text) + r.lines[0];
  r.group = group;
  return r;
}

}  // namespace diz
