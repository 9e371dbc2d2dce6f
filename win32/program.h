// The Windows program's run: the shared program run (handlers/program_run.h:
// --user-data, the catalogue loaded, the end steps with the retry box, the
// fatal report) around this front end's window and event loop. The window
// closes by its Close button, Alt+C, the title bar's close box, Alt+F4 or the
// system menu; then the end steps run, and a failed save offers "Повторить" and "Отмена" in a
// box. When the session ends (logoff, shutdown) with the window open, the end
// steps run before the session's end is answered, with nobody to ask, and the
// process ends with their exit code.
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
