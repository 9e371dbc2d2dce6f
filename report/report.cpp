#include "report/report.h"

#include "text/cp1251.h"

namespace diz {

namespace {

// The labels of the lines that show no input, written here in UTF-8 and held
// in Windows-1251 like every text inside the program; the inputs' lines take
// theirs from the table of the engine's inputs.
struct Labels {
  std::array<std::string, kReportLines> text;
  Labels() {
    static constexpr std::array<std::string_view, kReportLines> kUtf8 = {
        " % Группа № ",
        "",
        " ",
        "",
        "",
        "",
        "",
        "",
        "",
        " ",
        "радиус кривошипа ",
        "растояние между цилиндрами ",
        "длина шатуна ",
        "коэффициент материала ",
        "момент инерции ",
        "постоянная времени судна ",
        "постоянная времени двигателя ",
        "коэффициент саморегулирования двигателя ",
        "коэффициент нагрузки двигателя ",
    };
    for (std::size_t i = 0; i < kUtf8.size(); ++i) text[i] = Utf8ToCp1251(kUtf8[i]);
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

Report BuildReport(int group, std::string_view group_text, const EngineValues& v, char sep) {
  const auto& label = GetLabels().text;
  Report r;
  r.values = {FormatInt(group),
              "",
              "",
              "",
              "",
              "",
              "",
              "",
              "",
              "",
              FormatNum(v.rad_kr, sep),
              FormatNum(v.rast_cil, sep),
              FormatNum(v.dl_shat, sep),
              FormatNum(v.k_mat, sep),
              FormatNum(v.mom_in, sep),
              FormatNum(v.t_sud, sep),
              FormatNum(v.t_dv, sep),
              FormatNum(v.k_samoreg, sep),
              FormatNum(v.k_nagr, sep)};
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
