// The Win32 window's edge between the system's UTF-16 and the program's
// Windows-1251 bytes: every text goes through here on its way into or out of
// a control, and nowhere else.
//
//   Wide("\xCF\xF0\xE8") == L"При"
//   Narrow(L"При")       == "\xCF\xF0\xE8"
//   Narrow(L"€ ✓")       == "\x88 ?"   (a character Windows-1251 cannot hold is "?")
#pragma once

#include <string>
#include <string_view>

#include "platform/win32_text.h"
#include "text/cp1251.h"

namespace diz::win32 {

inline std::wstring Wide(std::string_view cp1251) {
  return os::win32::Utf16(Cp1251ToUtf8(cp1251));
}

inline std::string Narrow(const std::wstring& text) {
  return Utf8ToCp1251(os::win32::Utf8(text));
}

}  // namespace diz::win32
