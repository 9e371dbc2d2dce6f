// ProgramArguments (arguments.h) on Windows: the Unicode command line, split as
// the C run-time splits it, each word in UTF-8.
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include "platform/arguments.h"
#include "platform/win32_text.h"

namespace diz::os {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(win32::Utf8(words[i]));
  ::LocalFree(words);
  return out;
}

}  // namespace diz::os
