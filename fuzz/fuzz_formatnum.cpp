// FormatNum on any 64-bit pattern: the text has the general format's shape and
// reads back, with a correct reader, as the value rounded to 15 digits.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/numtext.h"

namespace {

// [-]d[sep d...]E[-]d...  or  [-]digits[sep digits]  with at most 15 significant digits.
bool WellFormed(const std::string& s, char sep) {
  std::size_t i = s[0] == '-' ? 1 : 0;
  int significant = 0;
  bool leading = true;
  bool seen_sep = false;
  for (; i < s.size() && s[i] != 'E'; ++i) {
    if (s[i] == sep) {
      if (seen_sep || i + 1 >= s.size() || s[i + 1] < '0' || s[i + 1] > '9') return false;
      seen_sep = true;
    } else if (s[i] >= '0' && s[i] <= '9') {
      if (s[i] != '0') leading = false;
      if (!leading) ++significant;
    } else {
      return false;
    }
  }
  if (i < s.size()) {
    ++i;
    if (i < s.size() && s[i] == '-') ++i;
    if (i >= s.size() || s[i] == '0') return false;  // no leading zeros in the exponent
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
    }
  }
  return significant >= 1 && significant <= 15;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, std::min(size, sizeof bits));
  double v;
  std::memcpy(&v, &bits, sizeof v);
  for (char sep : {'.', ','}) {
    const std::string s = diz::FormatNum(v, sep);
    if (std::isnan(v)) {
      if (s != "NAN") std::abort();
      continue;
    }
    if (std::isinf(v)) {
      if (s != (v < 0 ? "-INF" : "INF")) std::abort();
      continue;
    }
    if (v == 0) {
      if (s != "0") std::abort();
      continue;
    }
    if (!WellFormed(s, sep)) std::abort();
    std::string dotted = s;
    for (char& c : dotted) {
      if (c == sep) c = '.';
    }
    const long double back = std::strtold(dotted.c_str(), nullptr);
    const long double rel = std::fabs((back - v) / v);
    // Half a unit in the 15th digit relative to a leading digit of at least 1,
    // plus the half unit in the 18th of the intermediate rounding.
    if (rel > 5.01e-15L) std::abort();
    if (std::fabs(v) >= DBL_MIN && std::fabs(v) < DBL_MAX / 2) {
      if (diz::FormatNum(static_cast<double>(back), sep) != s) std::abort();
    }
  }
  return 0;
}
