#include "report/report.h"

#include "text/cp1251.h"

namespace diz {

namespace {

// The labels, written here in UTF-8 and held in Windows-1251 like every text
// inside the program.
struct Labels {
  std::array<std::string, kReportLines> text;
  Labels() {
    static constexpr std::array<std::string_view, kReportLines> kUtf8 = {
        " % Группа № ",
        "НАЗВАНИЕ ДВИГАТЕЛЯ ",
        " ",
        "Число оборотов в мин ",
        "Мощность (КВТ на цилиндр) ",
        "Диаметр (см) ",
        "Ход поршня(см) ",
        "Вид материала(0- чугун,1-сулумин)",
        "число полостей цилиндров ",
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

std::string_view ReportLabel(std::size_t line) {
  return GetLabels().text.at(line);
}

Report BuildReport(int group, std::string_view group_text, const EngineValues& v, char sep) {
  const auto& label = GetLabels().text;
  Report r;
  r.nazv = ShownName(v.nazv);
  r.obor0 = FormatNum(v.obor0, sep);
  r.moch0 = FormatNum(v.moch0, sep);
  r.DD = FormatNum(v.DD, sep);
  r.SS = FormatNum(v.SS, sep);
  r.mat = FormatInt(v.mat);
  r.bb = FormatInt(v.bb);

  const std::array<std::string, kReportLines> values = {FormatInt(group),
                                                        r.nazv,
                                                        "",
                                                        r.obor0,
                                                        r.moch0,
                                                        r.DD,
                                                        r.SS,
                                                        r.mat,
                                                        r.bb,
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
  for (std::size_t i = 0; i < r.lines.size(); ++i) r.lines[i] = label[i] + values[i];
  r.values = values;
  r.lines[0] = std::string(group_text) + r.lines[0];
  r.group = group;
  return r;
}

}  // namespace diz
