// The correctly rounded conversions under the number texts, checked where the
// standard library's own and where the C library's do the work.
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/doubles.h"

namespace diz {
namespace {

using testing_support::FromBits;

std::string Text(const DecimalDigits& d) {
  return std::to_string(d.significand) + "E" + std::to_string(d.exponent) + " (" +
         std::to_string(d.count) + " digits)";
}

std::string Digits(double v) {
  const DecimalDigits d = EighteenDigits(v);
  return std::to_string(d.significand) + "E" + std::to_string(d.exponent);
}

// The C library's correctly rounded digits, printed and taken apart.
DecimalDigits PrintedDigits(double v, int count) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", count - 1, std::fabs(v));
  DecimalDigits d{0, 0, 0};
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') {
      d.significand = d.significand * 10 + static_cast<std::uint64_t>(*p - '0');
      ++d.count;
    }
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

TEST(Decimal, HeaderExampleHolds) {
  EXPECT_EQ(EighteenDigits(1.0 / 3), (DecimalDigits{333333333333333315, 18, -1}));
  EXPECT_EQ(EighteenDigits(-1250), (DecimalDigits{125000000000000000, 18, 3}));
  EXPECT_EQ(RoundedDigits(2.5, 1), (DecimalDigits{2, 1, 0}));
  EXPECT_EQ(ShortestDigits(0.3), (DecimalDigits{3, 1, -1}));
  double v = 7;
  EXPECT_TRUE(ParseDecimal("2.5e-3", v));
  EXPECT_EQ(v, 0.0025);
  v = 7;
  EXPECT_FALSE(ParseDecimal("-1e400", v));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(ParseDecimal("1e-400", v));
  EXPECT_EQ(v, 7);
  EXPECT_EQ(DecimalOrder("-0.035e2"), 1);
  EXPECT_EQ(DecimalInLayout("84,5E+1", {".,", "Ee", "-+"}), "84.5e+1");
  EXPECT_EQ(DecimalInLayout("84,5E+1", {",", "E", "-"}), std::nullopt);
  EXPECT_EQ(ParseClampedDecimal("-2e400"), -std::numeric_limits<double>::max());
  EXPECT_EQ(ParseClampedDecimal("2e-400"), 0);
  EXPECT_EQ(pow10::Of(0), (pow10::Significand{0x8000000000000000, 0}));
  EXPECT_EQ(pow10::Of(-1), (pow10::Significand{0xcccccccccccccccc, 0xcccccccccccccccc}));
}

TEST(Decimal, EighteenDigitsAtTheEdgesOfTheRange) {
  struct Case {
    double value;
    const char* digits;
  };
  const Case cases[] = {
      {std::numeric_limits<double>::max(), "179769313486231571E308"},
      {std::numeric_limits<double>::min(), "222507385850720138E-308"},
      {std::numeric_limits<double>::denorm_min(), "494065645841246544E-324"},
      {1 + std::ldexp(1.0, -18), "100000381469726562E0"},  // 19 digits ...625: a tie, to even
      {0.1, "100000000000000006E-1"},
      {1e15, "100000000000000000E15"},
      {123456789012344.5, "123456789012344500E14"},
      {9.9999999999999999e22, "999999999999999916E22"},
      {1e23, "999999999999999916E22"},  // the double nearest 1e23 lies below it
  };
  for (const Case& c : cases) EXPECT_EQ(Digits(c.value), c.digits) << c.value;
}

// Every count of digits of doubles of every size, of the sizes a report shows,
// and of values whose dropped digits are a tie or within a hair of one, as
// the C library rounds them.
TEST(Decimal, RoundedDigitsAreTheCorrectlyRoundedOnes) {
  std::mt19937_64 random(7);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    const double v = FromBits(random() >> 1);  // positive, any exponent
    if (std::isfinite(v) && v != 0) values.push_back(v);
  }
  std::uniform_real_distribution<double> decades(-12, 20);
  for (int i = 0; i < 20000; ++i) values.push_back(std::pow(10.0, decades(random)));
  // n / 2^j for a whole n of 13 to 17 digits: exact decimals of up to 17 + j
  // digits, which end in 5 and so are ties at one count or another.
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t n = random() % 99'999'999'999'999'999 + 1'000'000'000'000;
    values.push_back(std::ldexp(static_cast<double>(n), -static_cast<int>(random() % 12)));
  }
  for (double v : {1.0, 0.5, 0.125, 1e-10, 1e18, 9.5, 0.95, 5e-324, 1.7976931348623157e308}) {
    values.push_back(v);
  }
  int count = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    count = count % 18 + 1;
    ASSERT_EQ(Text(RoundedDigits(v, count)), Text(PrintedDigits(v, count))) << v;
    ASSERT_EQ(Text(EighteenDigits(v)), Text(PrintedDigits(v, 18))) << v;
    // The whole-number rounding that settles the near ties, on its own (every
    // seventh value: it is slow).
    if (i % 7 == 0) {
      ASSERT_EQ(Text(decimal_detail::ExactRoundedDigits(v, count)), Text(PrintedDigits(v, count)))
          << v << " to " << count;
    }
  }
}

#if defined(__cpp_lib_to_chars)
// The search that stands in for the library's shortest conversion where there
// is none finds what the library finds, on powers of two (whose gap below is
// half the gap above) too.
TEST(Decimal, ShortestSearchFindsTheLibrarysDigits) {
  std::mt19937_64 random(11);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    const double v = FromBits(random() >> 1);
    if (std::isfinite(v) && v != 0) values.push_back(v);
  }
  for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
  for (double v : {0.1, 0.3, 1.0 / 3, 100.0, 1e23, 5e-324}) values.push_back(v);
  for (double v : values) {
    ASSERT_EQ(Text(decimal_detail::SearchShortestDigits(v)), Text(ShortestDigits(v))) << v;
  }
}
#endif

// Each entry of the table of powers of ten is 10^k's leading 128 bits, with
// the binary exponent that TryRoundedDigits works out: entry * 2^t <= 10^k <
// (entry + 1) * 2^t, checked in whole numbers.
TEST(Decimal, PowerTableHoldsTheLeadingBitsOfEachPower) {
  using Big = std::vector<std::uint32_t>;  // least significant limb first
  const auto times = [](Big a, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : a) {
      const std::uint64_t x = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(x);
      carry = x >> 32;
    }
    if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
    return a;
  };
  const auto shifted = [](Big a, int bits) {  // a * 2^bits
    a.insert(a.begin(), static_cast<std::size_t>(bits / 32), 0);
    Big out(a.size() + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::uint64_t x = std::uint64_t{a[i]} << (bits % 32);
      out[i] |= static_cast<std::uint32_t>(x);
      out[i + 1] |= static_cast<std::uint32_t>(x >> 32);
    }
    return out;
  };
  const auto less = [](Big a, Big b) {
    while (!a.empty() && a.back() == 0) a.pop_back();
    while (!b.empty() && b.back() == 0) b.pop_back();
    if (a.size() != b.size()) return a.size() < b.size();
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
  };
  for (int k = pow10::kMinExponent; k <= pow10::kMaxExponent; ++k) {
    const pow10::Significand p = pow10::Of(k);
    ASSERT_GE(p.high, std::uint64_t{1} << 63) << k;
    const Big entry = {static_cast<std::uint32_t>(p.low), static_cast<std::uint32_t>(p.low >> 32),
                       static_cast<std::uint32_t>(p.high),
                       static_cast<std::uint32_t>(p.high >> 32)};
    Big next = entry;  // entry + 1
    for (std::size_t i = 0; i < next.size() && ++next[i] == 0; ++i) {
    }
    const int t = decimal_detail::FloorLog2Pow10(k) - 127;
    // Both sides times 2^max(-t, 0) and 10^max(-k, 0), to whole numbers.
    Big low = entry, high = next, mid = {1};
    for (int i = 0; i < std::abs(k); ++i) {
      if (k > 0) {
        mid = times(mid, 10);
      } else {
        low = times(low, 10);
        high = times(high, 10);
      }
    }
    if (t > 0) {
      low = shifted(low, t);
      high = shifted(high, t);
    } else {
      mid = shifted(mid, -t);
    }
    EXPECT_FALSE(less(mid, low)) << "1e" << k;
    EXPECT_TRUE(less(mid, high)) << "1e" << k;
  }
}

TEST(Decimal, ParseRoundsToNearestAndKeepsSubnormals) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"0.1", 0.1},
      {"-0", -0.0},
      {"00.00", 0},
      {"9007199254740993", 9007199254740992.0},  // halfway: to the even neighbour
      {"9007199254740993.0000000000000000001", 9007199254740994.0},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"123.456e-2", 1.23456},
  };
  for (const Case& c : cases) {
    double v = 7;
    EXPECT_TRUE(ParseDecimal(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
  }
  double v = 7;
  EXPECT_FALSE(ParseDecimal("1.8e308", v));
  EXPECT_FALSE(ParseDecimal("0.000001e-320", v));
  EXPECT_EQ(v, 7);
}

TEST(Decimal, OrderIsThePowerOfTenAboveTheFirstSignificantDigit) {
  struct Case {
    const char* number;
    long long order;
  };
  const Case cases[] = {
      {"3.5", 1},   {"0.35", 0},    {"0.035", -1},     {"100", 3},          {"00100.0", 3},
      {"-9.99", 1}, {"1e308", 309}, {"1.8e+308", 309}, {"0.01e-320", -321}, {"-120e-2", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalOrder(c.number), c.order) << c.number;
  // An exponent of any length saturates instead of wrapping round.
  EXPECT_GT(DecimalOrder("1e99999999999999999999999"), 1'000'000'000);
  EXPECT_LT(DecimalOrder("1e-99999999999999999999999"), -1'000'000'000);
}

TEST(Decimal, LayoutCheckBuildsTheNumberOrRefusesTheText) {
  const NumberLayout pascal{".,", "Ee", "-+"};
  const NumberLayout shown_comma{",", "E", "-"};
  struct Case {
    const char* text;
    const NumberLayout& layout;
    std::optional<std::string> number;
  };
  const Case cases[] = {
      {"84.5", pascal, "84.5"},
      {"84,5", pascal, "84.5"},
      {"-1e-5", pascal, "-1e-5"},
      {"2E+3", pascal, "2e+3"},
      {"007", pascal, "007"},
      {"1,5E20", shown_comma, "1.5e20"},
      {"1.5", shown_comma, std::nullopt},  // not this layout's mark
      {"1e5", shown_comma, std::nullopt},  // lower-case letter
      {"1E+5", shown_comma, std::nullopt},
      {"", pascal, std::nullopt},
      {"-", pascal, std::nullopt},
      {"+1", pascal, std::nullopt},
      {".5", pascal, std::nullopt},
      {"5.", pascal, std::nullopt},
      {"5E", pascal, std::nullopt},
      {"5E-", pascal, std::nullopt},
      {"1.2.3", pascal, std::nullopt},
      {"12 kW", pascal, std::nullopt},
      {"1e5 ", pascal, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalInLayout(c.text, c.layout), c.number) << c.text;
  // A mark that is also the exponent's letter is taken as the mark.
  EXPECT_EQ(DecimalInLayout("1E5", {"E", "E", "-"}), "1.5");
}

TEST(Decimal, ClampedReadKeepsTheSignBeyondEitherEnd) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    const char* number;
    double value;
  };
  const Case cases[] = {
      {"1.79769313486232e308", kMax},  // just above the largest double, as FormatNum shows it
      {"-1.79769313486232e308", -kMax},
      {"1e99999999999999999999", kMax},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"0.0001e-320", 0.0},
      {"2.5e-3", 0.0025},
      {"-0", -0.0},
  };
  for (const Case& c : cases) {
    const double v = ParseClampedDecimal(c.number);
    EXPECT_EQ(v, c.value) << c.number;
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.number;
  }
}

}  // namespace
}  // namespace diz
