// The one rule of valid UTF-8 at its edges: the first and last code point of
// each length, the overlong forms just below them, the surrogates, the end of
// Unicode, and bytes that start no sequence.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace diz {
namespace {

TEST(Utf8, HeaderExampleHolds) {
  EXPECT_TRUE(IsUtf8("При €"));
  EXPECT_FALSE(IsUtf8("\xC0\xAF"));
  EXPECT_FALSE(IsUtf8("\xED\xA0\x80"));
  EXPECT_FALSE(IsUtf8("\xF4\x90\x80\x80"));
  EXPECT_EQ(Utf8CharAt("aП", 1), (Utf8Char{U'П', 2}));
  EXPECT_EQ(Utf8CharAt("a\xD0", 1), std::nullopt);
}

TEST(Utf8, EachSequenceIsItsShortestFormOfACodePoint) {
  const struct {
    const char* what;
    std::string bytes;
    std::optional<char32_t> code_point;  // none: no UTF-8
  } cases[] = {
      {"NUL", std::string(1, '\0'), U'\0'},
      {"last of one byte", "\x7F", 0x7F},
      {"first of two", "\xC2\x80", 0x80},
      {"last of two", "\xDF\xBF", 0x7FF},
      {"first of three", "\xE0\xA0\x80", 0x800},
      {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF},
      {"first after the surrogates", "\xEE\x80\x80", 0xE000},
      {"last of three", "\xEF\xBF\xBF", 0xFFFF},
      {"first of four", "\xF0\x90\x80\x80", 0x10000},
      {"last of Unicode", "\xF4\x8F\xBF\xBF", 0x10FFFF},
      {"overlong NUL", "\xC0\x80", std::nullopt},
      {"overlong '/'", "\xC1\xAF", std::nullopt},
      {"overlong U+07FF in three", "\xE0\x9F\xBF", std::nullopt},
      {"overlong 'П' in three", "\xE0\x90\x9F", std::nullopt},
      {"overlong U+FFFF in four", "\xF0\x8F\xBF\xBF", std::nullopt},
      {"first surrogate", "\xED\xA0\x80", std::nullopt},
      {"last surrogate", "\xED\xBF\xBF", std::nullopt},
      {"beyond Unicode", "\xF4\x90\x80\x80", std::nullopt},
      {"lead of five", "\xF8\x88\x80\x80\x80", std::nullopt},
      {"stray continuation", "\x80", std::nullopt},
      {"cut short", "\xE2\x82", std::nullopt},
      {"broken continuation", "\xE2\x28\xA1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Utf8Char> got = Utf8CharAt(c.bytes, 0);
    if (c.code_point) {
      EXPECT_EQ(got, (Utf8Char{*c.code_point, c.bytes.size()}));
    } else {
      EXPECT_EQ(got, std::nullopt);
    }
    EXPECT_EQ(IsUtf8(c.bytes), c.code_point.has_value());
    // The same sequence inside valid text: found at its place, and the text
    // valid only when the sequence is.
    const std::string text = "a" + c.bytes + "b";
    EXPECT_EQ(Utf8CharAt(text, 1), got);
    EXPECT_EQ(IsUtf8(text), c.code_point.has_value());
  }
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_EQ(Utf8CharAt("ab", 2), std::nullopt);  // past the end
}

}  // namespace
}  // namespace diz
