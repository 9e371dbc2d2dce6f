#include "text/numtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "errors/errors.h"
#include "text/cp1251.h"
#include "text/decimal.h"

namespace diz {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The largest 80-bit extended value, (2^64 - 1) * 2^16320, as a whole number
// in decimal: the bound past which the real reader gives up with a conversion
// error instead of an overflow. Worked out here, digit for digit, so that it is
// the same on every platform whatever its long double is.
const std::string& ExtendedMaxDigits() {
  static const std::string digits = [] {
    constexpr std::uint32_t kBase = 1'000'000'000;  // nine decimal digits a limb
    std::vector<std::uint32_t> limbs;               // least significant first
    for (std::uint64_t v = ~std::uint64_t{0}; v != 0; v /= kBase) {
      limbs.push_back(static_cast<std::uint32_t>(v % kBase));
    }
    for (int shifted = 0; shifted < 16320; shifted += 30) {  // 16320 = 544 * 30
      std::uint64_t carry = 0;
      for (std::uint32_t& limb : limbs) {
        const std::uint64_t x = (std::uint64_t{limb} << 30) + carry;
        limb = static_cast<std::uint32_t>(x % kBase);
        carry = x / kBase;
      }
      for (; carry != 0; carry /= kBase) limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
    }
    std::string out = std::to_string(limbs.back());
    for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
      const std::string part = std::to_string(*it);
      out.append(9 - part.size(), '0').append(part);
    }
    return out;
  }();
  return digits;
}

// Whether the decimal digit string, read as a whole number, exceeds the
// extended range.
bool BeyondExtended(std::string_view digits) {
  constexpr std::size_t kMaxDigits = 4933;  // of the largest extended value
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return false;
  digits.remove_prefix(first);
  if (digits.size() != kMaxDigits) return digits.size() > kMaxDigits;
  return digits > std::string_view(ExtendedMaxDigits());
}

}  // namespace

char DecimalSepOf(std::string_view utf8_mark) {
  const std::string mark = Utf8ToCp1251(utf8_mark);
  return mark.size() == 1 && mark != "?" ? mark[0] : '.';
}

double ReadNum(std::string_view text, char sep) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);

  // Integer digits: the run at the start. Fraction: every digit after the first
  // non-digit. The reader's two leading and two trailing zeros are kept so the
  // number text in an error message reads as the operator's digits framed by them.
  std::size_t int_end = 0;
  while (int_end < text.size() && IsDigit(text[int_end])) ++int_end;

  std::string number;
  number.reserve(text.size() + 6);
  number += "00";
  number.append(text.substr(0, int_end));
  const std::size_t sep_pos = number.size();
  number += '.';
  for (std::size_t i = int_end; i < text.size(); ++i) {
    if (IsDigit(text[i])) number += text[i];
  }
  number += "00";

  std::string all_digits = number.substr(0, sep_pos) + number.substr(sep_pos + 1);
  if (BeyondExtended(all_digits)) {
    number[sep_pos] = sep;
    throw ConvertError("'" + number + "' is not a valid floating point value");
  }

  double value = 0;
  if (!ParseDecimal(number, value)) {
    // Too small for a double reads as zero; too large is an error.
    const bool has_integer = number.find_first_not_of('0') < sep_pos;
    if (has_integer) throw OverflowError();
    value = 0;
  }
  return negative ? -value : value;
}

double ReadShownNum(std::string_view text, char sep) {
  if (text == "INF") return std::numeric_limits<double>::infinity();
  if (text == "-INF") return -std::numeric_limits<double>::infinity();
  if (text == "NAN") return std::numeric_limits<double>::quiet_NaN();

  // FormatNum's layout with this separator; beyond the double range on either
  // side, the 15 digits it shows of the largest double lie just above it.
  const std::optional<std::string> number =
      DecimalInLayout(text, {std::string_view(&sep, 1), "E", "-"});
  if (!number) return ReadNum(text, sep);
  return ParseClampedDecimal(*number);
}

double ReadEditNum(std::string_view text, std::string_view shown, char sep) {
  return text == shown ? ReadShownNum(text, sep) : ReadNum(text, sep);
}

namespace {

// FormatNum into buf (at least kMaxNumText bytes); returns the end.
constexpr std::size_t kMaxNumText = 24;  // "-1.23456789012345E-308"

char* WriteNum(char* out, double v, char sep) {
  if (std::isnan(v)) return std::copy_n("NAN", 3, out);
  if (std::isinf(v)) return v < 0 ? std::copy_n("-INF", 4, out) : std::copy_n("INF", 3, out);
  if (v == 0) {
    *out = '0';
    return out + 1;
  }

  // 18 correctly rounded significant digits, rounded to 15 by the 16th, half
  // away from zero.
  const DecimalDigits d18 = EighteenDigits(v);
  std::uint64_t n = d18.significand / 1000;
  int e = d18.exponent + 1;  // |v| = 0.d1d2... x 10^e
  if (d18.significand % 1000 >= 500 && ++n == 1'000'000'000'000'000) {
    n /= 10;
    ++e;
  }
  std::array<char, 15> d;
  for (int i = 14; i >= 0; --i) {
    d[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  int k = 15;
  while (k > 1 && d[k - 1] == '0') --k;

  if (v < 0) *out++ = '-';
  if (e > 15 || e < -3) {
    *out++ = d[0];
    if (k > 1) {
      *out++ = sep;
      out = std::copy_n(d.data() + 1, k - 1, out);
    }
    *out++ = 'E';
    return std::to_chars(out, out + 5, e - 1).ptr;
  }
  if (e >= 1) {
    if (k <= e) {
      out = std::copy_n(d.data(), k, out);
      return std::fill_n(out, e - k, '0');
    }
    out = std::copy_n(d.data(), e, out);
    *out++ = sep;
    return std::copy_n(d.data() + e, k - e, out);
  }
  *out++ = '0';
  *out++ = sep;
  out = std::fill_n(out, -e, '0');
  return std::copy_n(d.data(), k, out);
}

}  // namespace

std::string FormatNum(double v, char sep) {
  std::array<char, kMaxNumText> buf;
  return std::string(buf.data(), WriteNum(buf.data(), v, sep));
}

void AppendNum(std::string& out, double v, char sep) {
  std::array<char, kMaxNumText> buf;
  out.append(buf.data(), WriteNum(buf.data(), v, sep));
}

std::string FormatInt(std::int32_t v) {
  std::string out;
  AppendInt(out, v);
  return out;
}

void AppendInt(std::string& out, std::int32_t v) {
  std::array<char, 12> buf;
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  out.append(buf.data(), res.ptr);
}

std::int32_t ParseInt(std::string_view text) {
  auto fail = [&]() -> std::int32_t {
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
  };
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool hex = false;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) return fail();

  std::uint64_t value = 0;
  if (hex) {
    for (; i < n; ++i) {
      const char c = text[i];
      unsigned digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return fail();
      value = value * 16 + digit;
      if (value > 0xFFFFFFFFu) return fail();
    }
    auto pattern = static_cast<std::uint32_t>(value);
    if (negative) pattern = 0u - pattern;
    return static_cast<std::int32_t>(pattern);
  }
  for (; i < n; ++i) {
    const char c = text[i];
    if (!IsDigit(c)) return fail();
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 2147483648u) return fail();
  }
  if (!negative && value > 2147483647u) return fail();
  return negative ? static_cast<std::int32_t>(0 - value) : static_cast<std::int32_t>(value);
}

}  // namespace diz
