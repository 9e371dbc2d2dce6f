// The correctly rounded conversions under the number texts, checked where the
// standard library's own and where the C library's do the work.
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace diz {
namespace {

std::string Digits(double v) {
  const DecimalDigits d = EighteenDigits(v);
  return std::string(d.digits.data(), d.digits.size()) + "E" + std::to_string(d.exponent);
}

TEST(Decimal, HeaderExampleHolds) {
  EXPECT_EQ(Digits(1.0 / 3), "333333333333333315E-1");
  EXPECT_EQ(Digits(-1250), "125000000000000000E3");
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
  };
  for (const Case& c : cases) EXPECT_EQ(Digits(c.value), c.digits) << c.value;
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
