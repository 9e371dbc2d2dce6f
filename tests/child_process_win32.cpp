// The Windows half of ChildProcess (tests/child_process.h): CreateProcessW with
// a command line quoted for the C run-time, standard output through a pipe.
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32_text.h"
#include "tests/child_process.h"

namespace diz::testing_support {

namespace {

// A command line word that the C run-time splits back into exactly word.
std::wstring Quote(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');  // before the closing quote
  return out + L"\"";
}

}  // namespace

void ChildProcess::Start(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::string& stderr_file) {
  std::wstring command;
  for (const std::string& word : argv) {
    command += (command.empty() ? L"" : L" ") + Quote(os::win32::Utf16(word));
  }
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr;
  // The first call that fails, with the system's error number.
  const auto failed = [this](const char* call) {
    if (start_failure_.empty()) start_failure_ = call + (": " + std::to_string(::GetLastError()));
  };
  if (!::CreatePipe(&out_read, &out_write, &inherited, 0)) return failed("CreatePipe");
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  out_ = out_read;
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE err = ::CreateFileW(os::win32::Utf16(stderr_file).c_str(), GENERIC_WRITE, kShareAll,
                             &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE in = ::CreateFileW(L"NUL", GENERIC_READ, kShareAll, &inherited, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (err == INVALID_HANDLE_VALUE) failed("CreateFileW (standard error)");
  if (in == INVALID_HANDLE_VALUE) failed("CreateFileW (NUL)");
  // The child inherits its three standard handles and nothing else: no other
  // child's pipe, nor the test runner's own output, which would stay open for
  // as long as the child runs.
  HANDLE inherit[] = {in, out_write, err};
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in;
  startup.StartupInfo.hStdOutput = out_write;
  startup.StartupInfo.hStdError = err;
  PROCESS_INFORMATION info{};
  // No console (none of the test runner's, whose events would reach it, and no
  // new one, which costs a console host per start).
  if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) {
    failed("InitializeProcThreadAttributeList");
  } else if (!::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherit,
                                          sizeof inherit, nullptr, nullptr)) {
    failed("UpdateProcThreadAttribute");
    ::DeleteProcThreadAttributeList(list);
  } else {
    startup.lpAttributeList = list;
    const std::wstring folder = os::win32::Utf16(cwd);
    // Wine's CreateProcessW now and then fails with ERROR_INTERNAL_ERROR: the new
    // process ended while Wine was still setting it up (seen in a freshly made
    // Wine prefix), before any of the program ran. It is started again.
    for (int attempt = 1;; ++attempt) {
      if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                           DETACHED_PROCESS | EXTENDED_STARTUPINFO_PRESENT, nullptr, folder.c_str(),
                           &startup.StartupInfo, &info)) {
        process_ = info.hProcess;
        pid_ = info.dwProcessId;
        ::CloseHandle(info.hThread);
        break;
      }
      if (::GetLastError() != ERROR_INTERNAL_ERROR || attempt == 5) {
        failed("CreateProcessW");
        break;
      }
      ::Sleep(20);
    }
    ::DeleteProcThreadAttributeList(list);
  }
  for (HANDLE h : {out_write, err, in}) {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
}

bool ChildProcess::ReadSome(std::chrono::steady_clock::time_point end) {
  for (;;) {
    DWORD ready = 0;
    if (!::PeekNamedPipe(out_, nullptr, 0, nullptr, &ready, nullptr)) return false;  // the end
    if (ready > 0) {
      char buf[4096];
      DWORD n = 0;
      if (!::ReadFile(out_, buf, std::min<DWORD>(ready, sizeof buf), &n, nullptr)) return false;
      pending_.append(buf, n);
      return n > 0;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ChildProcess::Kill() {
  ::TerminateProcess(process_, kKilled);
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (!Started() ||
      ::WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return -1;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process_, &code);
  reaped_ = true;
  return static_cast<int>(code);
}

void ChildProcess::Release() {
  if (process_ != nullptr) ::CloseHandle(process_);
  if (out_ != nullptr) ::CloseHandle(out_);
}

}  // namespace diz::testing_support
