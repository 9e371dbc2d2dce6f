// Names and values that the export must write as compilable Pascal, and one
// catalogue holding all of them: shared by the export's own tests and the test
// that compiles an export with Free Pascal.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "catalogue/record.h"
#include "text/numtext.h"

namespace diz::testing_support {

struct NameCase {
  std::string bytes;   // the name as stored
  std::string pascal;  // how the export writes it
};

inline const std::vector<NameCase>& NameCases() {
  static const std::vector<NameCase> cases = {
      {"", "''"},
      {"KSZ90/160A", "'KSZ90/160A'"},
      {"'ABC", "'''ABC'"},
      {"O'NEIL", "'O''NEIL'"},
      {"ABC'", "'ABC'''"},
      {"'", "''''"},
      {"''''''''''", "''''''''''''''''''''''"},
      {"A\rB", "'A'#13'B'"},
      {"\r", "#13"},
      {"\r\n", "#13#10"},
      {std::string("\0X", 2), "#0'X'"},
      {"X\x1F", "'X'#31"},
      {"O'\n", "'O'''#10"},
      {"\x01\x02\x09 ", "#1#2#9' '"},
      {"\xC4\xC2\xD1 \xB8", "'\xC4\xC2\xD1 \xB8'"},  // Windows-1251 Cyrillic, as stored
      {"\x7F\xFF\x98#", "'\x7F\xFF\x98#'"},
  };
  return cases;
}

struct ValueCase {
  double value;
  std::string pascal;  // how the export writes it, under every locale
  // What FormatNum shows of the value Free Pascal compiles the text to, when
  // that differs from FormatNum of the value itself.
  std::string fpc_shows = "";
};

inline const std::vector<ValueCase>& ValueCases() {
  static const std::vector<ValueCase> cases = {
      {84.5, "84.5"},
      {1.0 / 3, "0.333333333333333"},
      {-3.25, "-3.25"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {0.0000123, "1.23E-5"},
      {-1.5e20, "-1.5E20"},
      {1234567890123445, "1.23456789012345E15"},
      {999999999999999, "999999999999999"},
      {-0.0, "0"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {std::numeric_limits<double>::infinity(), "1.0/0.0"},
      {-std::numeric_limits<double>::infinity(), "-1.0/0.0"},
      {std::numeric_limits<double>::quiet_NaN(), "0.0/0.0"},
      // Rounded to 15 digits the largest double lies beyond the double range:
      // gen_builtin reads it as the largest double, Free Pascal as infinity.
      {std::numeric_limits<double>::max(), "1.79769313486232E308", "INF"},
  };
  return cases;
}

// Slot k (from 1) carries name case k; slot kFirstValueSlot + i carries value
// case i in all four reals, named "V<i>", with mat 255 and bb 0.
inline constexpr int kFirstValueSlot = 41;

inline Catalogue HardCatalogue() {
  Catalogue cat = dvi_;
  for (std::size_t i = 0; i < NameCases().size(); ++i) {
    SetSlotName(cat.slot(static_cast<int>(i) + 1), NameCases()[i].bytes);
  }
  for (std::size_t i = 0; i < ValueCases().size(); ++i) {
    tdvidiz& r = cat.slot(kFirstValueSlot + static_cast<int>(i));
    SetSlotName(r, "V" + std::to_string(i));
    r.obor0 = r.moch0 = r.DD = r.SS = ValueCases()[i].value;
    r.mat = 255;
    r.bb = 0;
  }
  return cat;
}

// FormatNum shows both values alike: a table read or compiled from an export
// holds the values as the file shows them.
inline bool ShowsAlike(double a, double b) {
  return FormatNum(a, '.') == FormatNum(b, '.');
}

}  // namespace diz::testing_support
