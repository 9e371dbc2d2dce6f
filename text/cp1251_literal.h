// Windows-1251, the program's text encoding: its table of the bytes 0x80..0xFF,
// and a text written in UTF-8 in the source but held as Windows-1251 bytes,
// converted while compiling, for the program's own constant texts (captions,
// menu entries, the words of a printed report). A character the code page
// lacks stops the compilation.
//
//   constexpr Cp1251Literal kWord = "Изменения";
//   kWord.view() == "\xC8\xE7\xEC\xE5\xED\xE5\xED\xE8\xFF"
//   Cp1251Literal("№ 1…").view() == "\xB9 1\x85"
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace diz {

// The code points of the bytes 0x80..0xFF. 0x98 has no character and maps to
// U+0098 so that every byte survives a round trip.
inline constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The byte of a code point, or -1 when Windows-1251 has none.
constexpr int Cp1251ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  for (std::size_t i = 0; i < kCp1251High.size(); ++i) {
    if (kCp1251High[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

template <std::size_t N>
struct Cp1251Literal {
  char bytes[N] = {};
  std::size_t size = 0;

  consteval Cp1251Literal(const char (&utf8)[N]) {
    for (std::size_t i = 0; i + 1 < N;) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      const std::size_t n = lead < 0x80             ? 1
                            : (lead & 0xE0) == 0xC0 ? 2
                            : (lead & 0xF0) == 0xE0 ? 3
                                                    : 0;
      if (n == 0 || i + n >= N) throw "not UTF-8 text";
      char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
      for (std::size_t k = 1; k < n; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + k]);
        if ((next & 0xC0) != 0x80) throw "not UTF-8 text";
        cp = (cp << 6) | (next & 0x3Fu);
      }
      if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800)) throw "not UTF-8 text";  // overlong
      const int byte = Cp1251ByteOf(cp);
      if (byte < 0) throw "a character Windows-1251 lacks";
      bytes[size++] = static_cast<char>(byte);
      i += n;
    }
  }
  constexpr std::string_view view() const { return {bytes, size}; }
};

}  // namespace diz
