/*
 * Checks that ExactNumText writes a double in the fewest digits that ReadExactNum turns back into
 * the same bits. Fixed tables pin the layout and the three outcomes of a read: a number, no
 * number, or a number out of range. Random bit patterns then cover the round trip. The decimal
 * mark is passed with each call, so the tests share no state and may run in any order.
 */
#include "text/exact_num.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/doubles.h"

namespace diz {
namespace {

using testing_support::BitsOf;
using testing_support::FromBits;
using testing_support::kInf;

TEST(ExactNum, HeaderExampleHolds) {
  EXPECT_EQ(ExactNumText(122), "122");
  EXPECT_EQ(ExactNumText(0.1), "0.1");
  EXPECT_EQ(ExactNumText(-0.0), "-0");
  EXPECT_EQ(ExactNumText(0.00012), "0.00012");
  EXPECT_EQ(ExactNumText(0.00001), "1e-5");
  EXPECT_EQ(ExactNumText(1e16), "1e16");
  EXPECT_EQ(ExactNumText(1.7976931348623157e308), "1.7976931348623157e308");
  EXPECT_EQ(ExactNumText(2.5, ','), "2,5");
  EXPECT_EQ(ExactNumText(kInf), "inf");
  EXPECT_EQ(ExactNumText(-kInf), "-inf");
  EXPECT_EQ(ExactNumText(std::nan("")), "nan");
  // A NaN loses its sign in the text, while zero and infinity keep theirs.
  EXPECT_EQ(ExactNumText(-std::nan("")), "nan");

  double v = 7;
  EXPECT_EQ(ReadExactNum("1.5e+3", '.', v), ExactNum::kNumber);
  EXPECT_EQ(v, 1500);
  EXPECT_EQ(ReadExactNum(" -0 ", '.', v), ExactNum::kNumber);
  // -0 == 0 holds for doubles, so the sign bit has to show that the minus was kept.
  EXPECT_TRUE(v == 0 && std::signbit(v));
  EXPECT_EQ(ReadExactNum("INF", '.', v), ExactNum::kNumber);
  EXPECT_EQ(v, kInf);
  // The reads above have changed v, so it is set again: both refused texts below must leave the 7
  // in place.
  v = 7;
  EXPECT_EQ(ReadExactNum("12 kW", '.', v), ExactNum::kNotANumber);
  EXPECT_EQ(ReadExactNum("1e400", '.', v), ExactNum::kOutOfRange);
  EXPECT_EQ(v, 7);
}

TEST(ExactNum, LayoutAtTheEdges) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {0.0001, "0.0001"},
      {0.000099, "9.9e-5"},
      {9999999999999998.0, "9999999999999998"},
      {1e15, "1000000000000000"},
      {1.5e16, "1.5e16"},
      {123.456, "123.456"},
      {-2900, "-2900"},
      {5e-324, "5e-324"},                                    // the smallest subnormal
      {2.2250738585072014e-308, "2.2250738585072014e-308"},  // the smallest normal
      {1.0 / 3, "0.3333333333333333"},
      {2.0 / 3, "0.6666666666666666"},
      {1e22, "1e22"},
      {12345678901234567.0, "1.2345678901234568e16"},
      {1234567890123456.7, "1234567890123456.8"},
  };
  for (const auto& c : cases) {
    const std::string expected = std::string(c.text);
    EXPECT_EQ(ExactNumText(c.v), expected) << c.text;
    std::string with_comma = expected;
    for (char& ch : with_comma) {
      if (ch == '.') ch = ',';
    }
    EXPECT_EQ(ExactNumText(c.v, ','), with_comma) << c.text;
  }
}

// Every finite double, drawn from all bit patterns, reads back bit for bit, and
// one digit less would not do.
TEST(ExactNum, ShortestTextReadsBackBitForBit) {
  constexpr int kDraws = 200000;
  // The fixed seed draws the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(24);
  for (int i = 0; i < kDraws; ++i) {
    const double v = FromBits(random());
    if (!std::isfinite(v)) continue;
    for (char mark : {'.', ','}) {
      const std::string text = ExactNumText(v, mark);
      double back = 0;
      ASSERT_EQ(ReadExactNum(text, mark, back), ExactNum::kNumber) << text;
      // Comparing bits catches a lost sign of zero, which == would accept.
      ASSERT_EQ(BitsOf(back), BitsOf(v)) << text;
    }
    // The significant digits: from the first to the last nonzero one.
    const std::string text = ExactNumText(v);
    // The exponent's digits must not be counted. Without an "e", find gives npos and substr keeps
    // the whole text.
    const std::string mantissa = text.substr(0, text.find('e'));
    const std::size_t first = mantissa.find_first_of("123456789");
    const std::size_t last = mantissa.find_last_of("123456789");
    if (first == std::string::npos) continue;  // zero
    int digits = 0;
    // The mantissa is the start of text, so its positions hold in both. The mark is passed over:
    // "0.00012" counts 2 digits, "1000" counts 1.
    for (std::size_t k = first; k <= last; ++k) digits += text[k] >= '0' && text[k] <= '9';
    if (digits > 1) {
      char shorter[64];
      // "%.*e" prints one digit before the point, so a precision of digits - 2 gives one digit
      // less than the text has. 123.456 has six and becomes 1.2346e+02, which must read as another
      // double.
      std::snprintf(shorter, sizeof shorter, "%.*e", digits - 2, v);
      EXPECT_NE(std::strtod(shorter, nullptr), v) << text << " could be " << shorter;
    }
  }
}

// A zero stays a number whatever its exponent, as in 0e-999999, but 1e-400 is out of range instead
// of being rounded to zero. Hexadecimal and a signed NaN are refused, although strtod takes both.
TEST(ExactNum, ReadsNumbersOnly) {
  const struct {
    const char* text;
    char mark;
    ExactNum result;
    double value;
  } cases[] = {
      {"122", '.', ExactNum::kNumber, 122},
      {"+122", '.', ExactNum::kNumber, 122},
      {"0.5", '.', ExactNum::kNumber, 0.5},
      {".5", '.', ExactNum::kNumber, 0.5},
      {"5.", '.', ExactNum::kNumber, 5},
      {"5.e1", '.', ExactNum::kNumber, 50},
      {"0,5", ',', ExactNum::kNumber, 0.5},
      {"2.5E-3", '.', ExactNum::kNumber, 0.0025},
      {"1e0001", '.', ExactNum::kNumber, 10},
      {"\t7 ", '.', ExactNum::kNumber, 7},
      {"-Infinity", '.', ExactNum::kNumber, -kInf},
      {"+inf", '.', ExactNum::kNumber, kInf},
      {"1.7976931348623157e308", '.', ExactNum::kNumber, 1.7976931348623157e308},
      {"4.9406564584124654e-324", '.', ExactNum::kNumber, 5e-324},
      {"0e-999999", '.', ExactNum::kNumber, 0},
      {"1.8e308", '.', ExactNum::kOutOfRange, 0},
      {"-1e400", '.', ExactNum::kOutOfRange, 0},
      {"1e-400", '.', ExactNum::kOutOfRange, 0},
      {"", '.', ExactNum::kNotANumber, 0},
      {" ", '.', ExactNum::kNotANumber, 0},
      {"-", '.', ExactNum::kNotANumber, 0},
      {".", '.', ExactNum::kNotANumber, 0},
      {"0,5", '.', ExactNum::kNotANumber, 0},
      {"0.5", ',', ExactNum::kNotANumber, 0},
      {"1 000", '.', ExactNum::kNotANumber, 0},
      {"1e", '.', ExactNum::kNotANumber, 0},
      {"1e+", '.', ExactNum::kNotANumber, 0},
      {"e5", '.', ExactNum::kNotANumber, 0},
      {"--1", '.', ExactNum::kNotANumber, 0},
      {"0x1p3", '.', ExactNum::kNotANumber, 0},
      {"12 kW", '.', ExactNum::kNotANumber, 0},
      {"-nan", '.', ExactNum::kNotANumber, 0},
      {"1.5.2", '.', ExactNum::kNotANumber, 0},
      {"\xD9", '.', ExactNum::kNotANumber, 0},
  };
  for (const auto& c : cases) {
    double v = 42;
    EXPECT_EQ(ReadExactNum(c.text, c.mark, v), c.result) << "'" << c.text << "'";
    // A refused text must leave the 42, so the value column of those rows is not looked at.
    EXPECT_EQ(v, c.result == ExactNum::kNumber ? c.value : 42) << "'" << c.text << "'";
  }
  double v = 0;
  EXPECT_EQ(ReadExactNum("NaN", '.', v), ExactNum::kNumber);
  // A NaN is unequal even to itself, so it cannot be a row of the table; its bits are compared
  // instead.
  EXPECT_EQ(BitsOf(v), BitsOf(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
}  // namespace diz
