// The calculator's entry point on Windows: a GUI program (no console window).
// Of the command line it reads only --user-data, which the Start-menu
// shortcut gives to start in the per-user folder (win32/program.h).
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <string>
#include <vector>

#include "win32/program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args;
  for (int i = 0; i < count; ++i) args.emplace_back(words[i]);
  LocalFree(words);
  return diz::win32::RunProgram(instance, args, show);
}
