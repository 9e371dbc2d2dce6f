/*
 * Checks a lenient number reader, a strict integer parser and a formatter that shows fifteen
 * significant digits. ReadNum picks digits out of nearly any text and does not understand
 * exponents, so a text such as 1E-5 from FormatNum needs ReadShownNum, or ReadEditNum while the
 * field still holds what was shown. Errors are told apart by type, ConvertError or OverflowError,
 * and their messages are compared as well. The separator is an argument throughout, and the
 * parameterized tests run once with "." and once with ",".
 */
#include "text/numtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "errors/errors.h"

namespace diz {
namespace {

// Runs a check once with each decimal separator.
class BothSeparators : public testing::TestWithParam<char> {};
// The TEST_P cases get their separator from here; without this line they would have no parameter
// to run with.
INSTANTIATE_TEST_SUITE_P(Sep, BothSeparators, testing::Values('.', ','));

// Replaces the "." in a table text by the separator under test.
std::string WithSep(std::string text, char sep) {
  for (char& c : text) {
    if (c == '.') c = sep;
  }
  return text;
}

TEST(NumText, HeaderExampleHolds) {
  EXPECT_EQ(FormatNum(1.0 / 3, '.'), "0.333333333333333");
  EXPECT_EQ(FormatNum(0.00001, '.'), "1E-5");
  // The dropped sixteenth digit is a 5, exactly halfway. It rounds away from zero to ...345, where
  // rounding to even would give ...344.
  EXPECT_EQ(FormatNum(1234567890123445.0, '.'), "1.23456789012345E15");
  EXPECT_EQ(ReadNum("12,50 kW", '.'), 12.5);
  EXPECT_EQ(ReadNum("1e5", '.'), 1.5);
  EXPECT_EQ(ParseInt("$1F"), 31);
  EXPECT_EQ(FormatInt(-5), "-5");
  try {
    ParseInt("1.5");
    FAIL() << "no error";
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'1.5' is not a valid integer value");
  }
}

TEST_P(BothSeparators, ReadNumTable) {
  const char sep = GetParam();
  struct Case {
    std::string text;
    double value;
  };
  // One minus in front is the sign. The first other character that is no digit starts the
  // fraction, and later ones are dropped. So " -5" is 0.5, its blank starting the fraction and its
  // minus dropped; "--5" is -0.5; "1 234,5" is 1.2345; and "4.9e-324" is 4.9324. Both "." and ","
  // work under either separator.
  const std::vector<Case> cases = {
      {"12.5", 12.5},  {"12,5", 12.5},       {"", 0},
      {"7", 7},        {"-3.25", -3.25},     {" 5", 0.5},
      {" -5", 0.5},    {"+5", 0.5},          {"5-", 5},
      {"--5", -0.5},   {".5", 0.5},          {"3.", 3},
      {"1.2.3", 1.23}, {"1 234,5", 1.2345},  {"12.50 \xEA\xC2\xF2", 12.5},
      {"1e5", 1.5},    {"0x10", 0.1},        {"abc", 0},
      {"0.1", 0.1},    {"4.9e-324", 4.9324},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadNum(c.text, sep), c.value) << "'" << c.text << "' sep " << sep;
  }
  // A lone minus has no digits but still gives its sign to the zero.
  const double minus_zero = ReadNum("-", sep);
  EXPECT_EQ(minus_zero, 0);
  EXPECT_TRUE(std::signbit(minus_zero));
}

TEST(NumText, ReadNumIsCorrectlyRounded) {
  // The midpoint between 0.3 and the next double is 0.300000000000000016653..., just above this
  // text, so a reader that drops or rounds digits early could land on the wrong side.
  EXPECT_EQ(ReadNum("0.30000000000000001665", '.'), 0.3);
  // The largest double written out in full: the overflow check must let the bound itself through.
  EXPECT_EQ(ReadNum("179769313486231570814527423731704356798070567525844996598917476803157260780028"
                    "538760589558632766878171540458953514382464234321326889464182768467546703537516"
                    "986049910576551282076245490090389328944075868508455133942304583236903222948165"
                    "808559332123348274797826204144723168738177180919299881250404026184124858368",
                    '.'),
            std::numeric_limits<double>::max());
  // Smaller than the smallest double reads as zero; a subnormal stays.
  EXPECT_EQ(ReadNum("0." + std::string(400, '0') + "1", '.'), 0);
  EXPECT_EQ(ReadNum("0." + std::string(320, '0') + "5", '.'), 5e-321);
}

TEST_P(BothSeparators, ReadNumErrors) {
  const char sep = GetParam();
  try {
    // 1e320 lies between the two bounds: above the largest double, about 1.8e308, but below the
    // largest extended value, about 1.19e4932.
    ReadNum("1" + std::string(320, '0'), sep);
    FAIL() << "no error";
  } catch (const OverflowError& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
  // Beyond the extended range the digits themselves are rejected; the message
  // shows the number text with the reader's framing zeros and the separator.
  const std::string digits = "2" + std::string(4932, '0');
  try {
    ReadNum(digits, sep);
    FAIL() << "no error";
  } catch (const ConvertError& e) {
    EXPECT_EQ(std::string(e.what()),
              "'00" + digits + sep + "00' is not a valid floating point value");
  }
  // 1E4932 is still inside the extended range: an overflow, not a conversion error.
  EXPECT_THROW(ReadNum("1" + std::string(4930, '0'), sep), OverflowError);
  // The bound is the largest 80-bit extended value exactly, on every platform;
  // where long double is that format, it tells the digits.
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    // The buffer has room for the bound's 4933 digits. snprintf returns the length without the
    // closing NUL, and the resize cuts the string to it.
    std::string max(5000, '\0');
    max.resize(static_cast<std::size_t>(
        std::snprintf(max.data(), max.size(), "%.0Lf", std::numeric_limits<long double>::max())));
    // The digits read are the integer part and the fraction framed by two
    // zeros each, so the last two digits of the bound are always 00.
    std::string head = max.substr(0, max.size() - 2);  // ...02, read as ...0200 <= ...0240
    EXPECT_THROW(ReadNum(head, sep), OverflowError);
    // Incrementing a "9" would give ":", which is no digit, so the test stops here rather than
    // check a different text.
    ASSERT_NE(head.back(), '9');
    ++head.back();  // ...0300 > ...0240
    EXPECT_THROW(ReadNum(head, sep), ConvertError);
  }
}

TEST(NumText, HostileTextsNeitherCrashNorHang) {
  const std::string long_digits(10000, '7');
  EXPECT_THROW(ReadNum(long_digits, '.'), ConvertError);
  // Digits beyond the fortieth are far too small to move the result to another double.
  EXPECT_EQ(ReadNum("0." + long_digits.substr(0, 4000), '.'),
            ReadNum("0." + long_digits.substr(0, 40), '.'));
  EXPECT_THROW(ParseInt(long_digits), ConvertError);
  EXPECT_THROW(ParseInt("$" + long_digits), ConvertError);
  EXPECT_THROW(ParseInt(std::string(10000, '0') + "x"), ConvertError);
  EXPECT_EQ(ParseInt(std::string(10000, '0') + "12"), 12);  // leading zeros do not count

  // The literal is split because "\05" would be a single octal escape, and the length is given
  // because the string would otherwise end at the NUL. ReadNum takes the NUL like any other
  // character that is no digit: it starts the fraction, giving 12.5.
  const std::string with_nul(
      "12\0"
      "5",
      4);
  EXPECT_EQ(ReadNum(with_nul, '.'), 12.5);
  try {
    ParseInt(with_nul);
    FAIL() << "no error";
  } catch (const ConvertError& e) {
    // what() is a C string and would end at the NUL, so the whole message is compared through
    // message().
    EXPECT_EQ(e.message(), "'" + with_nul + "' is not a valid integer value");
  }
  std::string high;
  // Where char is signed these bytes are negative. The first starts the fraction and the rest are
  // skipped, leaving 3.25.
  for (int b = 128; b < 256; ++b) high += static_cast<char>(b);
  EXPECT_EQ(ReadNum("3" + high + "25", '.'), 3.25);
  EXPECT_THROW(ParseInt(high), ConvertError);
}

TEST_P(BothSeparators, FormatNumTable) {
  const char sep = GetParam();
  struct Case {
    double value;
    std::string text;  // with "." standing for the separator
  };
  // Plain digits are used from 0.0001 to below 1E15, judged after rounding to fifteen digits:
  // 999999999999999.9 first becomes 1E15 and so gets an exponent. 123456789012344.5 is a tie and
  // goes up to ...345. Minus zero loses its sign here, as does a NaN.
  const std::vector<Case> cases = {
      {0, "0"},
      {-0.0, "0"},
      {-3.25, "-3.25"},
      {12.5, "12.5"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {1e14, "100000000000000"},
      {999999999999999, "999999999999999"},
      {123456789012344.5, "123456789012345"},
      {999999999999999.9, "1E15"},
      {1e15, "1E15"},
      {1234567890123445, "1.23456789012345E15"},
      {1234567890123456, "1.23456789012346E15"},
      {0.0001, "0.0001"},
      {0.000123, "0.000123"},
      {0.00001, "1E-5"},
      {0.0000123, "1.23E-5"},
      {-1.5e20, "-1.5E20"},
      {std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {121, "121"},
      {84.5, "84.5"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {-std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNum(c.value, sep), WithSep(c.text, sep)) << c.text;
  }
}

// A locale's mark as a toolkit or a browser gives it, in UTF-8.
TEST(NumText, SeparatorOfALocalesMark) {
  struct Case {
    const char* mark;
    char sep;
  };
  // The result is one byte, so the middle dot's two UTF-8 bytes become its Windows-1251 byte B7.
  // An empty mark, a longer one, broken UTF-8 or a character without such a byte falls back to
  // ".", and so does "?" itself.
  const Case cases[] = {{",", ','},
                        {".", '.'},
                        {"\u066B", '.'} /* Arabic */,
                        {"", '.'},
                        {",,", '.'},
                        {"\u00B7", '\xB7'} /* middle dot */,
                        {"\xFF", '.'} /* no UTF-8 */,
                        {"?", '.'}};
  for (const Case& c : cases) EXPECT_EQ(DecimalSepOf(c.mark), c.sep) << c.mark;
}

TEST_P(BothSeparators, FixedLayoutReadsBackRoundedToFifteenDigits) {
  const char sep = GetParam();
  // These values are all shown without an exponent, which ReadNum could not read back.
  for (double v : {1.0 / 3, 2.0 / 3, 123.456789012345678, 0.000123456789, 99999.5, -7.25}) {
    const std::string text = FormatNum(v, sep);
    // Texts are compared, not v: fifteen digits need not identify a double.
    EXPECT_EQ(FormatNum(ReadNum(text, sep), sep), text);
    std::string dotted = text;
    std::replace(dotted.begin(), dotted.end(), sep, '.');
    EXPECT_EQ(ReadNum(text, sep), std::stod(dotted)) << text;
  }
  // The exponent's digits join the fraction.
  EXPECT_EQ(ReadNum("1E15", sep), 1.15);
  EXPECT_EQ(ReadNum(WithSep("1.5E-5", sep), sep), 1.55);
  EXPECT_EQ(ReadNum(WithSep("-1.5E-7", sep), sep), -1.57);
}

TEST(NumText, FormatInt) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(255), "255");
  EXPECT_EQ(FormatInt(-5), "-5");
  // The lowest value has no positive counterpart in 32 bits, so negating it before taking its
  // digits would overflow.
  EXPECT_EQ(FormatInt(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(NumText, ParseIntTable) {
  struct Case {
    std::string text;
    std::int32_t value;
  };
  // Hexadecimal digits fill the 32 bits as they stand, so $FFFFFFFF is -1 and $80000000 is the
  // lowest value, while a decimal number must fit the signed range. A sign may precede the
  // hexadecimal prefix: -$10 is -16.
  const std::vector<Case> good = {
      {"12", 12},
      {"+12", 12},
      {"  12", 12},
      {"00012", 12},
      {"-12", -12},
      {"-0", 0},
      {"$1F", 31},
      {"x1F", 31},
      {"X1f", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$0FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
  };
  for (const Case& c : good) EXPECT_EQ(ParseInt(c.text), c.value) << "'" << c.text << "'";

  // Blanks may lead but not follow, and a leading tab is refused. $100000000 needs a 33rd bit.
  for (std::string bad : {"", "   ", "-", "+", "$", "0x", "12 ", "- 5", "1.5", "1e3", "0a",
                          "2147483648", "-2147483649", "$100000000", "\t12", "+-1", "0x-1"}) {
    try {
      ParseInt(bad);
      // Unlike FAIL, this does not leave the test, so the remaining texts are still tried.
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const ConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + bad + "' is not a valid integer value");
    }
  }
}

TEST_P(BothSeparators, ShownValuesReadBackWithTheirExponent) {
  const char sep = GetParam();
  for (double v : {0.00001, 1.5e20, -1.5e-7, 1e15, 123.456, 4.94065645841247e-324, 0.0, 1e300}) {
    const std::string shown = FormatNum(v, sep);
    // The expected value is that of the shown digits, not v, which may have lost digits when it
    // was formatted.
    EXPECT_EQ(ReadShownNum(shown, sep), std::strtod(FormatNum(v, '.').c_str(), nullptr)) << shown;
  }
  // The largest double is shown as 1.79769313486232E308, slightly more than it is, so the read has
  // to clamp instead of overflowing.
  EXPECT_EQ(ReadShownNum(FormatNum(std::numeric_limits<double>::max(), sep), sep),
            std::numeric_limits<double>::max());
  EXPECT_EQ(ReadShownNum("-1" + std::string(1, sep) + "8E308", sep),
            -std::numeric_limits<double>::max());
  EXPECT_EQ(ReadShownNum("1E-400", sep), 0);
  // Beyond the extended range too, each side keeps its direction.
  EXPECT_EQ(ReadShownNum("1E5000", sep), std::numeric_limits<double>::max());
  EXPECT_EQ(ReadShownNum("-1E5000", sep), -std::numeric_limits<double>::max());
  EXPECT_EQ(ReadShownNum("1E-5000", sep), 0);
  // Texts not in the shown layout are read as typed.
  EXPECT_EQ(ReadShownNum("12.50 kW", sep), 12.5);
  // The shown layout has a capital E. A small one makes this a typed text, where the letter starts
  // the fraction.
  EXPECT_EQ(ReadShownNum("1e5", sep), 1.5);
  EXPECT_EQ(ReadShownNum("", sep), 0);
  EXPECT_EQ(ReadShownNum("007", sep), 7);
}

TEST(NumText, EditFieldsReadTheirOwnTextsAsShown) {
  EXPECT_EQ(ReadEditNum("1E-5", "1E-5", '.'), 0.00001);
  // The text differs from the second argument, so it counts as typed: 1, then E starts the
  // fraction, the minus is dropped, and 5 follows.
  EXPECT_EQ(ReadEditNum("1E-5", "84", '.'), 1.5);
  EXPECT_EQ(ReadEditNum("84,5", "84,5", ','), 84.5);
  EXPECT_EQ(ReadEditNum("", "", '.'), 0);
}

}  // namespace
}  // namespace diz
