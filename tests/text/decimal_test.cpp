// The correctly rounded conversions under the number texts, checked where the
// standard library's own and where the C library's do the work.
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

}  // namespace
}  // namespace diz
