// A control's text as the program's Windows-1251 bytes, read and set.
//
//   SetControlText(edit, "\xCF\xF0\xE8");   // the edit shows "При"
//   ControlText(edit) == "\xCF\xF0\xE8"
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "win32/win32_text.h"

namespace diz::win32 {

inline std::wstring ControlTextW(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

inline std::string ControlText(HWND hwnd) {
  return Narrow(ControlTextW(hwnd));
}

inline void SetControlText(HWND hwnd, std::string_view cp1251) {
  SetWindowTextW(hwnd, Wide(cp1251).c_str());
}

}  // namespace diz::win32
