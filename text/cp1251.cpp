/*
 * Converts text one character at a time, indexing the code page's table towards UTF-8 and
 * searching it on the way back.
 */
#include "text/cp1251.h"

#include <utf8.h>

#include <array>
#include <cstdint>
#include <iterator>

#include "text/cp1251_literal.h"
#include "text/utf8.h"

namespace diz {

namespace {

char ToByte(char32_t cp) {
  const int byte = Cp1251ByteOf(cp);
  return byte < 0 ? '?' : static_cast<char>(byte);
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    // Where char is signed, 0xCF would be negative and pass for ASCII; unsigned, it picks entry
    // 79, U+041F.
    const auto b = static_cast<unsigned char>(c);
    utf8::unchecked::append(b < 0x80 ? char32_t{b} : char32_t{kCp1251High[b - 0x80]},
                            std::back_inserter(out));
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<Utf8Char> c = Utf8CharAt(text, i);
    out += c ? ToByte(c->code_point) : '?';
    // Stepping one byte past a bad sequence lets decoding resume at the next byte.
    i += c ? c->length : 1;
  }
  return out;
}

}  // namespace diz
