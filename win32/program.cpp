#include "win32/program.h"

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "catalogue/run_catalogue.h"
#include "catalogue/save_retry.h"
#include "errors/fatal.h"
#include "handlers/calculator.h"
#include "platform/dirs.h"
#include "report/messages.h"
#include "text/numtext.h"
#include "win32/maindiz.h"
#include "win32/win32_text.h"

namespace diz::win32 {

namespace {

constexpr std::wstring_view kUserDataOption = L"--user-data";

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

int Fatal(const std::wstring& program, const std::exception& e) {
  std::cerr << FatalCauseLine(os::win32::Utf8(program), e) << std::endl;
  const std::wstring text = os::win32::Utf16(FatalErrorText());
  const std::wstring caption = os::win32::Utf16(kFatalCaption);
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
  return kFatalExitCode;
}

// The operator's answer to a failed save at the end of the run: the error box
// with Retry and Cancel, captioned like the window's other error boxes.
SaveAnswer AskAfterFailedSaveBox(const std::wstring& program, const std::string& text) {
  const std::wstring caption = os::win32::Utf16(ApplicationTitle(os::win32::Utf8(program)));
  const std::wstring shown = os::win32::Utf16(text);
  const int answer =
      MessageBoxW(nullptr, shown.c_str(), caption.c_str(), MB_RETRYCANCEL | MB_ICONERROR);
  return answer == IDRETRY ? SaveAnswer::kRetry : SaveAnswer::kCancel;
}

// The end steps: DVI.Tex saved, merged with what another program saved
// meanwhile, then diz0.PAS from what was saved, both under the folder lock;
// after a failure, again for as long as ask answers Retry (no ask: nobody to
// answer). Returns the error that stopped them, if any.
std::exception_ptr SaveAndExport(const std::wstring& program, RunCatalogue& run,
                                 const AskAfterFailedSave& ask = {}) {
  try {
    const std::vector<int> gave_way =
        SaveWithRetry(run, kCatalogueFileName, kSourceTableFileName, ask);
    if (!gave_way.empty()) {
      std::cerr << GaveWayLine(os::win32::Utf8(program), kCatalogueFileName, gave_way) << std::endl;
    }
  } catch (const std::exception&) {
    return std::current_exception();
  }
  return nullptr;
}

int EndOfRun(const std::wstring& program, const std::exception_ptr& failure) {
  if (!failure) return 0;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return Fatal(program, e);
  }
  return kFatalExitCode;
}

// The event loop until the window is gone; Tab, the arrow keys among buttons
// and the access keys (Alt+C) as in a dialog.
void RunEventLoop(HWND window) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsWindow(window) && IsDialogMessageW(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

int RunProgram(HINSTANCE instance, const std::vector<std::wstring>& args, int show) {
  const std::wstring program = ModulePath();
  SetDecimalSep(UserDecimalSep());
  RunCatalogue run(dvi);
  try {
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == kUserDataOption) os::EnterDir(os::UserDataDir(DIZ_DATA_NAME));
    }
    run.Load(kCatalogueFileName);
  } catch (const std::exception& e) {
    return Fatal(program, e);
  }

  Calculator calc(run);
  TmaindizForm form(instance, program, calc);
  // At logoff or shutdown the save runs while the session waits for the
  // answer; the process then ends, as the session would end it.
  form.session_ending = [&] { ExitProcess(EndOfRun(program, SaveAndExport(program, run))); };
  const HWND window = form.Create(show);
  if (!window) {
    return Fatal(program, std::runtime_error("the window could not be created"));
  }
  RunEventLoop(window);
  // The operator closed the window: a failed save is theirs to retry.
  const auto ask = [&program](const std::string& text) {
    return AskAfterFailedSaveBox(program, text);
  };
  return EndOfRun(program, SaveAndExport(program, run, ask));
}

}  // namespace diz::win32
