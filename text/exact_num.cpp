/*
 * Writes a double as its shortest round-trip text and reads such texts back strictly. The writer
 * takes digits and exponent from ShortestDigits and only lays them out. The reader trims blanks,
 * settles infinities and NaN by name, then copies the rest into a normalized number that it checks
 * character by character before ParseDecimal computes the value. Both take the decimal mark as a
 * parameter, and a text must be read with the mark it was written with.
 */
#include "text/exact_num.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "text/decimal.h"

namespace diz {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Folds only ASCII letters of text, so lower must already be in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::string ExactNumText(double v, char mark) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // signbit also sees the sign of -0, which v < 0 would miss.
  std::string out = std::signbit(v) ? "-" : "";
  if (v == 0) return out + "0";
  const DecimalDigits shortest = ShortestDigits(v);
  // A double's shortest form has at most 17 digits, so to_chars cannot run out of room.
  std::array<char, 20> buf;
  const std::string_view digits(
      buf.data(),
      std::to_chars(buf.data(), buf.data() + buf.size(), shortest.significand).ptr - buf.data());
  const int n = shortest.count;
  // The power of ten of the first digit: 0.00012 has digits 12 and exponent -4, hence three zeros
  // after the mark.
  const int e = shortest.exponent;
  if (e >= -4 && e < 16) {
    if (e < 0) {
      out += '0';
      out += mark;
      out.append(static_cast<std::size_t>(-e - 1), '0');
      out += digits;
    } else if (n <= e + 1) {
      out += digits;
      // Restores trailing zeros the significand lacks: 1200 is digits 12 with exponent 3, so two
      // are added.
      out.append(static_cast<std::size_t>(e + 1 - n), '0');
    } else {
      out.append(digits.substr(0, static_cast<std::size_t>(e + 1)));
      out += mark;
      out.append(digits.substr(static_cast<std::size_t>(e + 1)));
    }
    return out;
  }
  out += digits[0];
  if (n > 1) {
    out += mark;
    out.append(digits.substr(1));
  }
  out += 'e';
  out += std::to_string(e);
  return out;
}

ExactNum ReadExactNum(std::string_view text, char mark, double& value) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (EqualsIgnoringCase(body, "inf") || EqualsIgnoringCase(body, "infinity")) {
    value = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
    return ExactNum::kNumber;
  }
  if (EqualsIgnoringCase(text, "nan")) {  // unsigned: a NaN's sign is no value
    value = std::numeric_limits<double>::quiet_NaN();
    return ExactNum::kNumber;
  }

  // [-]digits.digits e[-]digits for ParseDecimal, checked on the way: at most
  // four characters more than the body, written in place (a short text on the
  // stack) rather than appended one by one.
  std::array<char, 64> short_number;
  std::string long_number;
  // A lone "-" leaves an empty body yet writes "-0.0", using all four spare characters before it
  // is rejected.
  char* const number = body.size() + 4 <= short_number.size()
                           ? short_number.data()
                           : (long_number.resize(body.size() + 4), long_number.data());
  char* out = number;
  if (negative) *out++ = '-';
  std::size_t i = 0;
  // Copies a run of digits, advancing both i and out; a count of zero tells the caller that none
  // stood there.
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < body.size() && IsDigit(body[i])) *out++ = body[i++];
    return i - start;
  };
  std::size_t mantissa_digits = digits();
  if (mantissa_digits == 0) *out++ = '0';
  *out++ = '.';
  if (i < body.size() && body[i] == mark) {
    ++i;
    const std::size_t fraction_digits = digits();
    if (fraction_digits == 0) *out++ = '0';
    mantissa_digits += fraction_digits;
  } else {
    *out++ = '0';
  }
  // Counts only digits from the text, so "." or "e5" fails despite the filled-in zeros.
  if (mantissa_digits == 0) return ExactNum::kNotANumber;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    *out++ = 'e';
    if (i < body.size() && (body[i] == '-' || body[i] == '+')) {
      if (body[i] == '-') *out++ = '-';
      ++i;
    }
    if (digits() == 0) return ExactNum::kNotANumber;
  }
  // Leftover characters, as in "1.2.3" or "12 kW", reject the whole text.
  if (i != body.size()) return ExactNum::kNotANumber;
  // The syntax is already checked, so a failure here is reported as range.
  return ParseDecimal(std::string_view(number, static_cast<std::size_t>(out - number)), value)
             ? ExactNum::kNumber
             : ExactNum::kOutOfRange;
}

}  // namespace diz
