// Windows-1251 against a reference table of its upper half, taken from
// Python's cp1251 codec, and the round trips through UTF-8.
#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <string>

namespace diz {
namespace {

// The characters of the bytes 0x80 to 0xFF in UTF-8, as Python's cp1251 codec
// decodes them. 0x98 has no character there; the program gives it U+0098 so
// that the byte survives a round trip. Blanks and the soft hyphen are escaped.
// clang-format off
constexpr const char* kUpperHalf[128] = {
    "Ђ", "Ѓ", "‚", "ѓ", "„", "…", "†", "‡", "€", "‰", "Љ", "‹", "Њ", "Ќ", "Ћ", "Џ",  // 80
    "ђ", "‘", "’", "“", "”", "•", "–", "—", "\xC2\x98", "™", "љ", "›", "њ", "ќ", "ћ", "џ",  // 90
    "\xC2\xA0", "Ў", "ў", "Ј", "¤", "Ґ", "¦", "§", "Ё", "©", "Є", "«", "¬", "\xC2\xAD", "®", "Ї",  // A0
    "°", "±", "І", "і", "ґ", "µ", "¶", "·", "ё", "№", "є", "»", "ј", "Ѕ", "ѕ", "ї",  // B0
    "А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П",  // C0
    "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я",  // D0
    "а", "б", "в", "г", "д", "е", "ж", "з", "и", "й", "к", "л", "м", "н", "о", "п",  // E0
    "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я",  // F0
};
// clang-format on

TEST(Cp1251, UpperHalfMatchesTheReferenceBothWays) {
  for (int b = 0x80; b < 0x100; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = kUpperHalf[b - 0x80];
    EXPECT_EQ(Cp1251ToUtf8(byte), utf8) << "byte " << std::hex << b;
    EXPECT_EQ(Utf8ToCp1251(utf8), byte) << "byte " << std::hex << b;
  }
}

TEST(Cp1251, LowerHalfIsAscii) {
  for (int b = 1; b < 0x80; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Cp1251ToUtf8(byte), byte) << b;
    EXPECT_EQ(Utf8ToCp1251(byte), byte) << b;
  }
}

TEST(Cp1251, RoundTripsEveryByteAndMarksTheRest) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
  EXPECT_EQ(Cp1251ToUtf8("\xCF\xF0\xE8"), "При");
  EXPECT_EQ(Utf8ToCp1251("При"), "\xCF\xF0\xE8");
  EXPECT_EQ(Utf8ToCp1251("€ ✓ 😀"), "\x88 ? ?");
  EXPECT_EQ(Utf8ToCp1251("a\xFF"
                         "b\xD0"),
            "a?b?");  // broken UTF-8
}

// What is no UTF-8 (text/utf8.h) gives one "?" for each of its bytes, the
// characters around it as they are: an overlong form is not the character it
// spells, a surrogate and a code point beyond Unicode are no characters.
TEST(Cp1251, EachByteOfWhatIsNoUtf8IsAQuestionMark) {
  const struct {
    const char* what;
    std::string utf8;
    std::string cp1251;
  } cases[] = {
      {"overlong '/'",
       "a\xC0\xAF"
       "b",
       "a??b"},
      {"overlong NUL", "\xC0\x80", "??"},
      {"overlong 'П' in three bytes", "\xE0\x90\x9F\xD0\x9F", "???\xCF"},
      {"overlong '€' in four bytes", "\xF0\x82\x82\xAC", "????"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"a surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", "??????"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80z", "????z"},
      {"a lead of five", "\xF8\x88\x80\x80\x80", "?????"},
      {"cut short before a letter", "\xD0\xD0\x9F", "?\xCF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.what;
  }
}

}  // namespace
}  // namespace diz
