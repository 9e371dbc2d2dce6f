#include "win32/program.h"

#include <objbase.h>

#include <iostream>
#include <stdexcept>

#include "errors/fatal.h"
#include "handlers/program_run.h"
#include "win32/maindiz.h"
#include "win32/win32_text.h"

namespace diz::win32 {

namespace {

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The fatal error report: no icon, OK only.
void FatalBox(const std::string& caption, const std::string& text) {
  MessageBoxW(nullptr, os::win32::Utf16(text).c_str(), os::win32::Utf16(caption).c_str(), MB_OK);
}

}  // namespace

int RunProgram(HINSTANCE instance, const std::vector<std::wstring>& args, int show) {
  // The common dialogs (save, print) want the thread in a COM apartment.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring program = ModulePath();
  std::vector<std::string> arguments;
  for (std::size_t i = 1; i < args.size(); ++i) arguments.push_back(os::win32::Utf8(args[i]));
  ProgramRun run(os::win32::Utf8(program), arguments, std::cerr);
  if (!run.Start(FatalBox)) return kFatalExitCode;

  TmaindizForm form(instance, run.catalogue(), program);
  // At logoff or shutdown the end steps run while the session waits for the
  // answer, with nobody to ask; the process then ends, as the session would end it.
  form.session_ending = [&run] { ExitProcess(static_cast<UINT>(run.End({}, FatalBox))); };
  if (!form.Create(show)) {
    return run.Fatal(std::runtime_error("the window could not be created"), FatalBox);
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (form.TakeKeys(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The operator closed the window: a failed save is theirs to retry.
  const std::wstring caption = Wide(run.SaveFailedCaption());
  const auto ask = [&caption](const std::string& text) {
    const int answer = MessageBoxW(nullptr, os::win32::Utf16(text).c_str(), caption.c_str(),
                                   MB_RETRYCANCEL | MB_ICONERROR);
    return answer == IDRETRY ? SaveAnswer::kRetry : SaveAnswer::kCancel;
  };
  return run.End(ask, FatalBox);
}

}  // namespace diz::win32
