// Doubles to decimal digits and decimal texts to doubles, correctly rounded
// (to nearest, ties to even) with every standard library the program is built
// with. std::to_chars and std::from_chars do it where the library has them for
// double; libc++ before version 14 (Emscripten's, for the browser edition) has
// neither, and there the C library's snprintf and strtod do it, which round
// correctly in glibc and musl. Texts use "." whatever the C locale says.
//
//   EighteenDigits(1.0 / 3)   == {"333333333333333315", -1}    (3.33...315E-1)
//   EighteenDigits(-1250)     == {"125000000000000000", 3}     (the sign is dropped)
//   double v = 7;
//   ParseDecimal("2.5e-3", v) == true,  v == 0.0025
//   ParseDecimal("-1e400", v) == false, v unchanged            (beyond the double range)
//   ParseDecimal("1e-400", v) == false, v unchanged            (below the smallest double)
#pragma once

#include <array>
#include <charconv>
#include <cmath>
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

}  // namespace diz
