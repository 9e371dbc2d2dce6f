// Doubles to decimal digits and decimal texts to doubles, correctly rounded
// (to nearest, ties to even) with every standard library the program is built
// with. std::to_chars and std::from_chars do it where the library has them for
// double; libc++ before version 14 (Emscripten's, for the browser edition) has
// neither, and there the C library's snprintf and strtod do it, which round
// correctly in glibc and musl. Texts use "." whatever the C locale says.
// A reader of its own layout checks a text with DecimalInLayout, which builds
// the same number in this "." form, and reads it with ParseClampedDecimal.
//
//   EighteenDigits(1.0 / 3)   == {"333333333333333315", -1}    (3.33...315E-1)
//   EighteenDigits(-1250)     == {"125000000000000000", 3}     (the sign is dropped)
//   double v = 7;
//   ParseDecimal("2.5e-3", v) == true,  v == 0.0025
//   ParseDecimal("-1e400", v) == false, v unchanged            (beyond the double range)
//   ParseDecimal("1e-400", v) == false, v unchanged            (below the smallest double)
//   DecimalOrder("-0.035e2")  == 1                             (3.5 lies in [10^0, 10^1))
//   DecimalInLayout("84,5E+1", {".,", "Ee", "-+"}) == "84.5e+1"
//   DecimalInLayout("84,5E+1", {",", "E", "-"})    == nullopt  (no "+" in that layout)
//   ParseClampedDecimal("-2e400")  == -1.7976931348623157e308  (the largest double)
//   ParseClampedDecimal("2e-400")  == 0
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <clocale>
#include <cstdio>
#include <cstdlib>
#endif

namespace diz {

struct DecimalDigits {
  std::array<char, 18> digits;  // ASCII digits, the first one not "0"
  int exponent;                 // |v| = d1.d2d3...d18 x 10^exponent
};

// |v| to 18 significant digits; v finite and not zero.
inline DecimalDigits EighteenDigits(double v) {
  DecimalDigits out{};
  std::array<char, 48> buf;
#if defined(__cpp_lib_to_chars)
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v),
                                 std::chars_format::scientific, 17);
  const char* end = res.ptr;
#else
  const int n = std::snprintf(buf.data(), buf.size(), "%.17e", std::fabs(v));
  const char* end = buf.data() + n;
#endif
  // d, the decimal mark (whatever the locale makes it), 17 digits, e, the exponent.
  const char* p = buf.data();
  std::size_t k = 0;
  for (; p != end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && k < out.digits.size()) out.digits[k++] = *p;
  }
  if (p != end) ++p;
  if (p != end && *p == '+') ++p;  // from_chars takes a "-" but not a "+"
  std::from_chars(p, end, out.exponent);
  return out;
}

// Reads a number text [-]digits[.digits][e[-]digits] (the mark always ".") to
// the nearest double. Returns false, leaving value as it was, when the value is
// beyond the double range or so small that it reads as zero.
inline bool ParseDecimal(std::string_view number, double& value) {
#if defined(__cpp_lib_to_chars)
  double read = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), read);
  if (res.ec == std::errc::result_out_of_range) return false;
  value = read;
  return true;
#else
  std::string text(number);
  const char* mark = std::localeconv()->decimal_point;
  if (mark != nullptr && std::string_view(mark) != ".") {
    if (const std::size_t at = text.find('.'); at != std::string::npos) text.replace(at, 1, mark);
  }
  const double read = std::strtod(text.c_str(), nullptr);
  const std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
  const bool zero_digits = mantissa.find_first_of("123456789") == std::string_view::npos;
  if (std::isinf(read) || (read == 0 && !zero_digits)) return false;
  value = read;
  return true;
#endif
}

// For a number text [-]digits[.digits][e[-+]digits] that is not zero: the power
// of ten just above its first significant digit (1 for 3.5, 0 for 0.35, 309 for
// 1E308), saturated far beyond either end of any range. Tells on which side of
// the double range a text lies that ParseDecimal refuses.
inline long long DecimalOrder(std::string_view number) {
  if (!number.empty() && number.front() == '-') number.remove_prefix(1);
  const std::size_t e = number.find('e');
  const std::string_view mantissa = number.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  long long order = static_cast<long long>(point) - static_cast<long long>(first);
  if (first > point) ++order;  // the point lies before the first significant digit
  if (e != std::string_view::npos) {
    std::string_view exp = number.substr(e + 1);
    const bool negative = !exp.empty() && exp.front() == '-';
    if (!exp.empty() && (exp.front() == '-' || exp.front() == '+')) exp.remove_prefix(1);
    long long value = 0;
    for (char c : exp) value = std::min(value * 10 + (c - '0'), 1'000'000'000'000LL);
    order += negative ? -value : value;
  }
  return order;
}

// The characters a number layout takes besides the digits and a leading "-".
struct NumberLayout {
  std::string_view marks;             // decimal marks, any one of them, e.g. ".,"
  std::string_view exponent_letters;  // letters that open the exponent, e.g. "Ee"
  std::string_view exponent_signs;    // signs an exponent may carry, e.g. "-+"
};

// Checks that text is, whole, [-]digits[mark digits][letter[sign]digits] in the
// layout, every run of digits at least one digit, and gives the same number
// with "." and "e" as ParseDecimal reads it; nothing when the text is not in
// the layout. A mark is looked for before an exponent letter, so a layout
// whose mark is also a letter reads it as the mark.
inline std::optional<std::string> DecimalInLayout(std::string_view text,
                                                  const NumberLayout& layout) {
  std::string number;
  number.reserve(text.size());
  std::size_t at = 0;
  auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') number += text[at++];
    return at > start;
  };
  auto one_of = [&](std::string_view chars) {
    return at < text.size() && chars.find(text[at]) != std::string_view::npos;
  };
  if (at < text.size() && text[at] == '-') number += text[at++];
  if (!digits()) return std::nullopt;
  if (one_of(layout.marks)) {
    number += '.';
    ++at;
    if (!digits()) return std::nullopt;
  }
  if (one_of(layout.exponent_letters)) {
    number += 'e';
    ++at;
    if (one_of(layout.exponent_signs)) number += text[at++];
    if (!digits()) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  return number;
}

// Reads a number text as DecimalInLayout gives it to the nearest double; a
// value beyond the double range gives the largest double with its sign, one
// too small for a double zero with its sign.
inline double ParseClampedDecimal(std::string_view number) {
  double value = 0;
  if (!ParseDecimal(number, value)) {
    value = DecimalOrder(number) > 0 ? std::numeric_limits<double>::max() : 0.0;
    if (!number.empty() && number.front() == '-') value = -value;
  }
  return value;
}

}  // namespace diz
