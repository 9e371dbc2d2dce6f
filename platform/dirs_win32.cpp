// Windows implementation of the per-user data folder: the roaming application
// data folder, %APPDATA% (C:\Users\ann\AppData\Roaming), where Windows programs
// keep what follows their user from machine to machine.
#include <windows.h>

#include "errors/errors.h"
#include "platform/dirs.h"
#include "platform/win32_text.h"

namespace diz::os {

namespace {

using win32::SystemMessage;
using win32::Utf16;
using win32::Utf8;

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// The value of an environment variable when it is an absolute path (a drive
// and a separator, or a UNC name), else "".
std::wstring AbsoluteEnv(const wchar_t* variable) {
  const DWORD size = ::GetEnvironmentVariableW(variable, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(::GetEnvironmentVariableW(variable, value.data(), size));
  const bool drive = value.size() >= 3 && value[1] == L':' && IsSeparator(value[2]);
  const bool unc = value.size() >= 3 && IsSeparator(value[0]) && IsSeparator(value[1]);
  return drive || unc ? value : std::wstring();
}

// The length of the root of path: "C:\" (3), "\\server\share\" (up to the
// share's end), "\" (1), or 0 for a relative path.
std::size_t RootLength(const std::wstring& path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t end = 2;
    for (int part = 0; part < 2 && end < path.size(); ++part) {
      while (end < path.size() && !IsSeparator(path[end])) ++end;
      if (end < path.size()) ++end;
    }
    return end;
  }
  if (path.size() >= 2 && path[1] == L':') return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

std::string UserDataDir(std::string_view name) {
  if (std::wstring base = AbsoluteEnv(L"APPDATA"); !base.empty()) {
    return Utf8(base) + "\\" + std::string(name);
  }
  if (std::wstring home = AbsoluteEnv(L"USERPROFILE"); !home.empty()) {
    return Utf8(home) + "\\AppData\\Roaming\\" + std::string(name);
  }
  throw IoError(std::string(name), "find the data folder",
                "neither APPDATA nor USERPROFILE is an absolute path");
}

void EnterDir(const std::string& path) {
  const std::wstring wide = Utf16(path);
  // Each prefix ending before a separator past the root, then the whole path.
  for (std::size_t end = RootLength(wide);; ++end) {
    end = std::min(end, wide.size());
    while (end < wide.size() && !IsSeparator(wide[end])) ++end;
    const std::wstring part = wide.substr(0, end);
    if (!part.empty() && !IsSeparator(part.back()) && part.back() != L':' &&
        !::CreateDirectoryW(part.c_str(), nullptr)) {
      const DWORD err = ::GetLastError();
      if (err != ERROR_ALREADY_EXISTS)
        throw IoError(Utf8(part), "create folder", SystemMessage(err));
      const DWORD attrs = ::GetFileAttributesW(part.c_str());
      if (attrs == INVALID_FILE_ATTRIBUTES) {
        throw IoError(Utf8(part), "create folder", SystemMessage(::GetLastError()));
      }
      if ((attrs & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        throw IoError(Utf8(part), "create folder", SystemMessage(ERROR_DIRECTORY));
      }
    }
    if (end >= wide.size()) break;
  }
  if (!::SetCurrentDirectoryW(wide.c_str())) {
    throw IoError(path, "enter folder", SystemMessage(::GetLastError()));
  }
}

}  // namespace diz::os
