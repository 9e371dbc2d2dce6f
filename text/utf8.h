// UTF-8 as the program accepts it, the one rule for the whole tree: a
// character is its shortest sequence of bytes, a code point up to U+10FFFF
// that is no surrogate. Overlong forms, surrogates, larger code points, stray
// continuation bytes and cut sequences are no UTF-8.
//
//   IsUtf8("При €")             == true
//   IsUtf8("\xC0\xAF")          == false          (an overlong "/")
//   IsUtf8("\xED\xA0\x80")      == false          (the surrogate U+D800)
//   IsUtf8("\xF4\x90\x80\x80")  == false          (U+110000)
//   Utf8CharAt("aП", 1)         == Utf8Char{U'П', 2}
//   Utf8CharAt("a\xD0", 1)      == std::nullopt   (cut short)
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace diz {

struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 0;  // its bytes, 1 to 4

  bool operator==(const Utf8Char&) const = default;
};

// The character whose sequence starts at text[at], or none where no valid
// one does (or at is past the end).
std::optional<Utf8Char> Utf8CharAt(std::string_view text, std::size_t at);

// Whether the whole of text is valid UTF-8 (the empty text is).
bool IsUtf8(std::string_view text);

}  // namespace diz
