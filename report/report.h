// The 19-line report of one engine, shared by every front end.
//
// Example, the reference engine at group 1 (separator "."), lines as UTF-8 here
// but returned in Windows-1251:
//    1  "50 % Группа № 1"
//    2  "НАЗВАНИЕ ДВИГАТЕЛЯ RND90"
//    3  " "
//    4  "Число оборотов в мин 122"
//    ...
//    8  "Вид материала(0- чугун,1-сулумин)0"          (no blank before the value)
//    ...
//   16  "постоянная времени судна 200"
//   17  "постоянная времени двигателя 5"
// Lines 3 and 10 hold one blank. Reals go through FormatNum, codes and the
// group number through FormatInt.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "catalogue/engine_inputs.h"
#include "model/diz.h"
#include "text/numtext.h"

namespace diz {

inline constexpr int kReportLines = 19;

// The report line (from 0) that shows a field's value: ReportLineOf(EditField::SS) == 6.
constexpr std::size_t ReportLineOf(EditField field) {
  return InputOf(field).report_line;
}

// The texts of the seven edits (Windows-1251), by field.
struct EditTexts {
  std::array<std::string, kInputCount> text;

  std::string& operator[](EditField field) { return text[static_cast<std::size_t>(field)]; }
  const std::string& operator[](EditField field) const {
    return text[static_cast<std::size_t>(field)];
  }
  friend bool operator==(const EditTexts&, const EditTexts&) = default;
};

// The 19 lines, and as its EditTexts the value texts that the seven edits
// receive, in the report's formats; the slot and the group it was computed
// for (the group its first line names).
struct Report : EditTexts {
  std::array<std::string, kReportLines> lines;
  // Each line's value, the end of the line after its label (empty for the
  // blank lines 3 and 10): lines[3] == "Число оборотов в мин 122", values[3] == "122".
  std::array<std::string, kReportLines> values;
  int slot = 1;
  int group = 1;
};

// The name as the report and the name edit show it: each byte below 32 (only a
// damaged or hand-edited catalogue holds one) as "?", the mark the program also
// puts for a character it cannot hold, so that a name never breaks a line.
//   ShownName("AB\r\nCD") == "AB??CD"
std::string ShownName(std::string_view nazv);

// An input's value as the report and its edit show it: a name through
// ShownName, a real through FormatNum, a code through FormatInt.
//   InputText(InputsOf(dvi_.slot(6)), InputOf(EditField::SS), '.') == "155"
std::string InputText(const EngineInputs& inputs, const EngineInput& input, char sep);

// Line n's label (n from 0), the text before its value, Windows-1251:
// ReportLabel(10) == "радиус кривошипа ", ReportLabel(0) == " % Группа № " (the
// load text goes before it). n outside 0..18 throws std::out_of_range.
std::string_view ReportLabel(std::size_t line);

// group: the group number shown; group_text: its load text (GroupLoadText(group)).
// The name goes through ShownName; every report has 19 lines.
Report BuildReport(int group, std::string_view group_text, const EngineValues& v, char sep);

}  // namespace diz
