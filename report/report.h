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
#include <string>
#include <string_view>

#include "model/diz.h"
#include "text/numtext.h"

namespace diz {

inline constexpr int kReportLines = 19;

// The texts of the seven edits (Windows-1251): name, the four reals, the two codes.
struct EditTexts {
  std::string nazv, obor0, moch0, DD, SS, mat, bb;
  friend bool operator==(const EditTexts&, const EditTexts&) = default;
};

// The 19 lines, and as its EditTexts the value texts that the seven edits
// receive, in the report's formats.
struct Report : EditTexts {
  std::array<std::string, kReportLines> lines;
};

// The name as the report and the name edit show it: each byte below 32 (only a
// damaged or hand-edited catalogue holds one) as "?", the mark the program also
// puts for a character it cannot hold, so that a name never breaks a line.
//   ShownName("AB\r\nCD") == "AB??CD"
std::string ShownName(std::string_view nazv);

// group: the group number shown; group_text: its load text (GroupLoadText(group)).
// The name goes through ShownName; every report has 19 lines.
Report BuildReport(int group, std::string_view group_text, const EngineValues& v, char sep);

}  // namespace diz
