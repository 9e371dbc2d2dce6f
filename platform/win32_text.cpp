/*
 * Converts text by asking the system for the length first and the characters second, and builds
 * error messages from the system's wide text, passed through Utf8.
 */
#include "platform/win32_text.h"

#include <windows.h>

namespace diz::os::win32 {

std::wstring Utf16(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  UINT page = CP_UTF8;
  // The flag makes invalid UTF-8 fail with 0, which selects the ANSI page below; without it bad
  // bytes would be replaced silently.
  int n = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (n <= 0) {
    page = CP_ACP;
    n = ::MultiByteToWideChar(page, 0, text.data(), size, nullptr, 0);
  }
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(page, 0, text.data(), size, out.data(), n);
  return out;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::string SystemMessage(unsigned long code) {
  wchar_t buf[512];
  // No arguments are passed, so inserts such as %1 must stay unexpanded.
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, buf, static_cast<DWORD>(std::size(buf)), nullptr);
  while (n > 0 && (buf[n - 1] == L'\r' || buf[n - 1] == L'\n' || buf[n - 1] == L' ')) --n;
  // The period stands before the line end, so it can be tested only after the loop.
  if (n > 0 && buf[n - 1] == L'.') --n;
  if (n == 0) return "system error " + std::to_string(code);
  return Utf8(std::wstring(buf, n));
}

}  // namespace diz::os::win32
