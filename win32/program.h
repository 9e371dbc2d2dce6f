// The Win32 program's run: start-up steps, the window and its event loop, end
// steps, as the Qt program runs them (qt/program.h):
//
//   1. the decimal separator from the user's regional settings (again on every
//      change of them, WM_SETTINGCHANGE "intl");
//   2. with the argument --user-data (the Start-menu shortcut's), the per-user
//      folder %APPDATA%\dizel is created as needed and becomes the working
//      folder; without it the working folder stays the one the program was
//      started in. No other argument is read;
//   3. LoadCatalogue: dvi from DVI.Tex in the working folder, or the built-in table;
//   4. the window and its event loop, until the window closes (its Close
//      button, Alt+C, the title bar's close box, Alt+F4, the system menu);
//   5. the save (CatalogueSave: DVI.Tex as read again now, with the slots
//      stored into during this run laid over it), then WriteSourceTable.
//      When the session ends (logoff, shutdown) with the window open, the save
//      runs before the session's end is answered, and the process then ends.
// A per-user folder that cannot be made or entered, or a file failure at start
// or end, shows the fatal error report (caption "Error", no icon, OK only,
// "Runtime error 217 at ...") and gives exit code 217; a failed load runs no
// end steps, so DVI.Tex stays as it was. A normal end gives 0.
//
//   return RunProgram(instance, {L"C:\\Programs\\dizel\\diz.exe", L"--user-data"}, SW_SHOW);
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace diz::win32 {

// args: the command line's words, the program file first.
int RunProgram(HINSTANCE instance, const std::vector<std::wstring>& args, int show);

}  // namespace diz::win32
