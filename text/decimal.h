// Doubles to decimal digits and decimal texts to doubles, correctly rounded
// (to nearest, ties to even) with every standard library the program is built
// with. Rounded digits come from a 128-bit product of the double's significand
// with a power of ten (text/pow10_table.h, from fast_float's table), which settles every rounding
// but those within a hair of a tie; these are settled in whole numbers. The shortest digits come
// from std::to_chars, else from a search over the rounded digits that ParseDecimal reads back.
// Texts are read by std::from_chars where the library has it for double, else by fast_float
// (Emscripten's libc++ has neither floating-point conversion). Texts use "."
// whatever the C locale says. A reader of its own layout checks a text with
// DecimalInLayout, which builds the same number in this "." form, and reads it
// with ParseClampedDecimal.
//
//   EighteenDigits(1.0 / 3)   == {333333333333333315, 18, -1}   (3.33...315E-1)
//   EighteenDigits(-1250)     == {125000000000000000, 18, 3}    (the sign is dropped)
//   RoundedDigits(2.5, 1)     == {2, 1, 0}                      (a tie: to the even digit)
//   ShortestDigits(0.3)       == {3, 1, -1}                     (not 2.9999999999999999E-1)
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
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "text/pow10_table.h"

namespace diz {

struct DecimalDigits {
  std::uint64_t significand;  // the digits as a whole number, exactly count of them
  int count;                  // 1 to 18
  int exponent;               // |v| = d1.d2d3... x 10^exponent

  friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

// Reads a number text [-]digits[.digits][e[-]digits] (the mark always ".") to
// the nearest double. Returns false, leaving value as it was, when the value is
// beyond the double range or so small that it reads as zero.
inline bool ParseDecimal(std::string_view number, double& value) {
  double read = 0;
#if defined(__cpp_lib_to_chars)
  const auto res = std::from_chars(number.data(), number.data() + number.size(), read);
  if (res.ec == std::errc::result_out_of_range) return false;
#else
  // fast_float gives infinity or zero where the value leaves the range.
  fast_float::from_chars(number.data(), number.data() + number.size(), read);
  const std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
  const bool zero_digits = mantissa.find_first_of("123456789") == std::string_view::npos;
  if (std::isinf(read) || (read == 0 && !zero_digits)) return false;
#endif
  value = read;
  return true;
}

namespace decimal_detail {

__extension__ typedef unsigned __int128 Uint128;

inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// floor(log10(2^b)) for |b| <= 1650, and floor(log2(10^k)) for |k| <= 400.
constexpr int FloorLog10Pow2(int b) {
  return (b * 78913) >> 18;
}
constexpr int FloorLog2Pow10(int k) {
  return (k * 1741647) >> 19;
}

// |v| = significand * 2^exponent, the significand below 2^53.
struct BinaryParts {
  std::uint64_t significand;
  int exponent;
};
inline BinaryParts BinaryPartsOf(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};  // subnormal
  return {fraction | std::uint64_t{1} << 52, biased - 1075};
}

// |v| rounded to count digits from the product of its significand with the
// 128 leading bits of a power of ten. The product falls short of the exact
// value by less than 2^-61 units of the last digit kept (4 units of 2^-64), so
// the rounding is certain unless the part dropped lies that close to one half
// (exact ties among them); then it returns false.
inline bool TryRoundedDigits(double v, int count, DecimalDigits& out) {
  auto [m, q] = BinaryPartsOf(v);  // |v| = m * 2^q
  const int zeros = std::countl_zero(m);
  m <<= zeros;  // now in [2^63, 2^64)
  q -= zeros;
  // |v| * 10^k lies in [10^(count-1), 10^(count+1)).
  const int k = count - 1 - FloorLog10Pow2(q + 63);
  const pow10::Significand p = pow10::Of(k);
  const int shift = -(q + FloorLog2Pow10(k) - 127 + 128);
  if (shift < -1 || shift > 63) return false;
  const Uint128 top = Uint128{m} * p.high + (Uint128{m} * p.low >> 64);
  const Uint128 x = shift >= 0 ? top >> shift : top << 1;  // |v| * 10^k, 64 bits of fraction
  std::uint64_t whole = static_cast<std::uint64_t>(x >> 64);
  const std::uint64_t fraction = static_cast<std::uint64_t>(x);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  constexpr std::uint64_t kSlack = 16;  // units of 2^-64, above the shortfall's bound
  int exponent = count - 1 - k;
  if (whole >= kPowersOfTen[count]) {  // one digit too many: drop it
    const std::uint64_t dropped = whole % 10;
    whole /= 10;
    ++exponent;
    if (dropped > 5 || (dropped == 5 && fraction != 0)) {
      ++whole;
    } else if (dropped == 5 || (dropped == 4 && fraction > ~kSlack)) {
      return false;
    }
  } else if (fraction > kHalf) {
    ++whole;
  } else if (fraction >= kHalf - kSlack) {
    return false;
  }
  if (whole == kPowersOfTen[count]) {  // rounded up to a new leading digit
    whole = kPowersOfTen[count - 1];
    ++exponent;
  }
  out = {whole, count, exponent};
  return true;
}

// The digits and the exponent of a text d[mark ddd]e[+-]x, whatever the mark;
// trailing zeros kept.
inline DecimalDigits FromScientific(const char* p, const char* end) {
  DecimalDigits out{0, 0, 0};
  for (; p != end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') {
      out.significand = out.significand * 10 + static_cast<std::uint64_t>(*p - '0');
      ++out.count;
    }
  }
  if (p != end) ++p;
  if (p != end && *p == '+') ++p;  // from_chars takes a "-" but not a "+"
  std::from_chars(p, end, out.exponent);
  return out;
}

// A whole number of any size, its 32-bit limbs lowest first: enough of
// arithmetic for ExactRoundedDigits.
class BigWhole {
 public:
  explicit BigWhole(std::uint64_t n)
      : limbs_{static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n >> 32)} {}

  BigWhole& Times(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t x = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(x);
      carry = x >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    return *this;
  }
  BigWhole& TimesPowerOfTen(int n) {
    for (; n > 0; n -= 9) Times(static_cast<std::uint32_t>(kPowersOfTen[std::min(n, 9)]));
    return *this;
  }
  BigWhole& TimesPowerOfTwo(int n) {
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(n / 32), 0);
    return Times(std::uint32_t{1} << (n % 32));
  }
  // this * n, n below 2^64.
  BigWhole TimesWord(std::uint64_t n) const {
    BigWhole high = *this, low = *this;
    high.Times(static_cast<std::uint32_t>(n >> 32)).TimesPowerOfTwo(32);
    low.Times(static_cast<std::uint32_t>(n));
    std::uint64_t carry = 0;
    low.limbs_.resize(std::max(low.limbs_.size(), high.limbs_.size()), 0);
    for (std::size_t i = 0; i < low.limbs_.size(); ++i) {
      const std::uint64_t x =
          std::uint64_t{low.limbs_[i]} + (i < high.limbs_.size() ? high.limbs_[i] : 0) + carry;
      low.limbs_[i] = static_cast<std::uint32_t>(x);
      carry = x >> 32;
    }
    if (carry != 0) low.limbs_.push_back(static_cast<std::uint32_t>(carry));
    return low;
  }
  friend int Compare(BigWhole a, BigWhole b) {  // -1, 0 or 1
    a.Trim();
    b.Trim();
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// The same rounding in whole numbers: exact, slower. |v| * 10^k = n / d, the
// digits floor(n / d) found by halving (it lies below 10^19), then rounded by
// comparing 2n with their midpoint's (2 floor + 1) * d.
inline DecimalDigits ExactRoundedDigits(double v, int count) {
  auto [m, q] = BinaryPartsOf(v);  // |v| = m * 2^q
  // |v| * 10^k lies in [10^(count-1), 10^(count+1)).
  int k = count - 1 - FloorLog10Pow2(q + 63 - std::countl_zero(m));
  for (;;) {
    BigWhole n(m), d(1);
    n.TimesPowerOfTwo(std::max(q, 0)).TimesPowerOfTen(std::max(k, 0));
    d.TimesPowerOfTwo(std::max(-q, 0)).TimesPowerOfTen(std::max(-k, 0));
    std::uint64_t low = 0, high = kPowersOfTen[count + 1] - 1;  // floor(n / d) in [low, high]
    while (low < high) {
      const std::uint64_t mid = low + (high - low + 1) / 2;
      if (Compare(d.TimesWord(mid), n) <= 0) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    if (low >= kPowersOfTen[count]) {  // one digit too many: a power of ten less
      --k;
      continue;
    }
    const int side = Compare(BigWhole(n).Times(2), d.TimesWord(2 * low + 1));
    if (side > 0 || (side == 0 && low % 2 == 1)) ++low;
    int exponent = count - 1 - k;
    if (low == kPowersOfTen[count]) {  // rounded up to a new leading digit
      low = kPowersOfTen[count - 1];
      ++exponent;
    }
    return {low, count, exponent};
  }
}

inline DecimalDigits WithoutTrailingZeros(DecimalDigits d) {
  while (d.count > 1 && d.significand % 10 == 0) {
    d.significand /= 10;
    --d.count;
  }
  return d;
}

// Whether ParseDecimal reads the digits back to |v|.
inline bool ReadsBack(const DecimalDigits& d, double v) {
  std::array<char, 40> text;
  char* p = text.data();
  *p++ = '0';
  *p++ = '.';
  std::array<char, 20> digits;
  const auto res = std::to_chars(digits.data(), digits.data() + digits.size(), d.significand);
  p = std::copy(digits.data(), res.ptr, p);
  *p++ = 'e';
  p = std::to_chars(p, text.data() + text.size(), d.exponent + 1).ptr;
  double read = 0;
  return ParseDecimal(std::string_view(text.data(), p - text.data()), read) && read == std::fabs(v);
}

// ShortestDigits without the library's shortest conversion: the fewest
// correctly rounded digits that read back. Where |v| is a power of two, the
// gap below it is half the gap above, and the digits one unit above the
// rounded ones may read back where those do not: there one more digit at a
// time, with that neighbour too.
inline DecimalDigits SearchShortestDigits(double v);

}  // namespace decimal_detail

// |v| rounded to count significant digits (1 to 18), to nearest, ties to
// even; v finite and not zero.
inline DecimalDigits RoundedDigits(double v, int count) {
  DecimalDigits out;
  if (decimal_detail::TryRoundedDigits(v, count, out)) return out;
  return decimal_detail::ExactRoundedDigits(v, count);
}

// |v| to 18 significant digits; v finite and not zero.
inline DecimalDigits EighteenDigits(double v) {
  return RoundedDigits(v, 18);
}

// The fewest significant digits (at most 17, no trailing zero) that read back
// to |v|, the nearest to |v| of those; v finite and not zero.
inline DecimalDigits ShortestDigits(double v) {
#if defined(__cpp_lib_to_chars)
  std::array<char, 48> buf;
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v),
                                 std::chars_format::scientific);
  return decimal_detail::WithoutTrailingZeros(decimal_detail::FromScientific(buf.data(), res.ptr));
#else
  return decimal_detail::SearchShortestDigits(v);
#endif
}

inline DecimalDigits decimal_detail::SearchShortestDigits(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const bool power_of_two =
      (bits & ((std::uint64_t{1} << 52) - 1)) == 0 && (bits >> 52 & 0x7FF) > 1;
  if (!power_of_two) {
    // The gaps on either side are equal: the nearer rounding to more digits
    // reads back whenever one to fewer does, so the fewest are found by halving.
    int fewest = 1, most = 17;  // 17 digits always read back
    while (fewest < most) {
      const int count = (fewest + most) / 2;
      if (ReadsBack(RoundedDigits(v, count), v)) {
        most = count;
      } else {
        fewest = count + 1;
      }
    }
    return WithoutTrailingZeros(RoundedDigits(v, most));
  }
  for (int count = 1;; ++count) {
    const DecimalDigits d = RoundedDigits(v, count);
    if (count == 17 || ReadsBack(d, v)) return WithoutTrailingZeros(d);
    DecimalDigits up = d;
    if (++up.significand == kPowersOfTen[count])
      up = {kPowersOfTen[count - 1], count, d.exponent + 1};
    if (ReadsBack(up, v)) return WithoutTrailingZeros(up);
  }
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
