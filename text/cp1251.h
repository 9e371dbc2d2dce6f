// Windows-1251, the program's text encoding, to and from UTF-8 for the edges
// that speak Unicode (the window's widgets, a terminal).
//
//   Cp1251ToUtf8("\xCF\xF0\xE8") == "При"
//   Utf8ToCp1251("При")             == "\xCF\xF0\xE8"
//   Utf8ToCp1251("€ ✓")             == "\x88 ?"   (a character 1251 cannot hold is "?")
//   Utf8ToCp1251("\xC0\xAF")        == "??"        (no UTF-8: each byte is "?")
#pragma once

#include <string>
#include <string_view>

namespace diz {

std::string Cp1251ToUtf8(std::string_view text);

// Characters outside Windows-1251 become "?", and so does each byte that
// starts no valid UTF-8 sequence (text/utf8.h).
std::string Utf8ToCp1251(std::string_view text);

}  // namespace diz
