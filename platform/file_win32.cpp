// Windows implementation of the file layer: the system's own handles, so
// nothing is translated (no text mode: byte 0x0A stays one byte, 0x1A is no
// end), names in UTF-16, every open shared for reading, writing and deleting.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <thread>
#include <utility>

#include "errors/errors.h"
#include "platform/file.h"
#include "platform/temp_names.h"
#include "platform/win32_text.h"
#ifdef DIZ_FAULT_SEAM
#include "platform/fault_seam.h"
#endif

namespace diz::os {

namespace {

namespace fs = std::filesystem;
using win32::SystemMessage;
using win32::Utf16;

// The file-system calls of a read or a save, and the lock's. In a test build
// (DIZ_FAULT_SEAM) each passes through the fault seam, which records it and
// may make it fail (platform/fault_seam.h); elsewhere they are the system's
// calls themselves.
namespace sys {

#ifdef DIZ_FAULT_SEAM
using faults::Call;

std::string Narrow(const wchar_t* path) {
  const std::u8string name = fs::path(path).u8string();
  return std::string(name.begin(), name.end());
}

std::intptr_t Id(HANDLE h) {
  return reinterpret_cast<std::intptr_t>(h);
}

// Returns failed from the wrapper, with the system's error set, when the seam
// fails the call.
#define DIZ_FAULT_POINT(call, handle, path, failed)                   \
  if (const int injected = faults::Enter(Call::call, handle, path)) { \
    ::SetLastError(static_cast<DWORD>(injected));                     \
    return failed;                                                    \
  }
#else
#define DIZ_FAULT_POINT(call, handle, path, failed)
#endif

HANDLE Create(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  DIZ_FAULT_POINT(kOpen, -1, Narrow(path), INVALID_HANDLE_VALUE)
  const HANDLE h = ::CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
#ifdef DIZ_FAULT_SEAM
  faults::Opened(Id(h));
#endif
  return h;
}

BOOL Write(HANDLE h, const char* data, DWORD size, DWORD* written) {
#ifdef DIZ_FAULT_SEAM
  std::size_t allowed = size;
  if (const int injected = faults::Enter(Call::kWrite, Id(h), "", &allowed)) {
    ::SetLastError(static_cast<DWORD>(injected));
    return FALSE;
  }
  size = static_cast<DWORD>(allowed);
#endif
  return ::WriteFile(h, data, size, written, nullptr);
}

BOOL Flush(HANDLE h) {
  DIZ_FAULT_POINT(kSync, Id(h), "", FALSE)
  return ::FlushFileBuffers(h);
}

BOOL Move(const wchar_t* from, const wchar_t* to, DWORD flags) {
  DIZ_FAULT_POINT(kRename, -1, Narrow(to), FALSE)
  return ::MoveFileExW(from, to, flags);
}

HANDLE MakeMutex(const wchar_t* name) {
  DIZ_FAULT_POINT(kLock, -1, Narrow(name), nullptr)
  return ::CreateMutexW(nullptr, FALSE, name);
}

DWORD WaitMutex(HANDLE mutex, DWORD ms) {
  DIZ_FAULT_POINT(kLock, Id(mutex), "", WAIT_FAILED)
  return ::WaitForSingleObject(mutex, ms);
}

// A close that fails has let go of the handle all the same, so the seam
// closes before it fails.
BOOL Close(HANDLE h) {
  const BOOL ok = ::CloseHandle(h);
#ifdef DIZ_FAULT_SEAM
  if (const int injected = faults::Enter(Call::kClose, Id(h), "")) {
    ::SetLastError(static_cast<DWORD>(injected));
    return FALSE;
  }
#endif
  return ok;
}

#undef DIZ_FAULT_POINT

}  // namespace sys

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The attributes a replaced file passes on to its successor.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string Reason(DWORD err) {
  return SystemMessage(err);
}

// A handle, closed when it goes unless Close() was called.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() {
    if (valid()) sys::Close(h_);
  }
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      if (valid()) sys::Close(h_);
      h_ = std::exchange(other.h_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }

  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  // Closes now; false (with the system's error) when the close fails.
  bool Close() {
    const BOOL ok = sys::Close(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok != 0;
  }

 private:
  HANDLE h_;
};

bool IsDirectory(const std::wstring& path) {
  const DWORD attrs = ::GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Opens an existing file with the access asked for. A directory, a device
// ("NUL", "COM1") and a pipe are refused: IoError(kNotRegular). Returns an
// invalid handle, with the system's error set, when the open fails otherwise.
Handle OpenRegular(const std::string& name, DWORD access) {
  const std::wstring path = Utf16(name);
  Handle h(sys::Create(path.c_str(), access, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
  if (!h.valid()) {
    const DWORD err = ::GetLastError();
    if (IsDirectory(path)) throw IoError(name, "open", kNotRegular);
    ::SetLastError(err);
    return h;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h.get()) != FILE_TYPE_DISK ||
      (::GetFileInformationByHandle(h.get(), &info) &&
       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
    throw IoError(name, "open", kNotRegular);
  }
  return h;
}

// Reads from h until size bytes or the end, then closes it.
void ReadAndClose(Handle& h, const std::string& name, std::byte* buf, std::size_t size,
                  std::size_t& got) {
  got = 0;
  while (got < size) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(h.get(), buf + got, want, &n, nullptr)) {
      throw IoError(name, "read", Reason(::GetLastError()));
    }
    if (n == 0) break;
    got += n;
  }
  if (!h.Close()) throw IoError(name, "close", Reason(::GetLastError()));
}

// The file a symbolic link (or a chain of them) names, when name is one;
// otherwise name itself.
fs::path ResolveLinks(const std::string& name) {
  const std::wstring path = Utf16(name);
  const DWORD attrs = ::GetFileAttributesW(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return fs::path(path);
  }
  Handle h(sys::Create(path.c_str(), 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  if (!h.valid()) return fs::path(path);
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        ::GetFinalPathNameByHandleW(h.get(), final.data(), static_cast<DWORD>(final.size()), 0);
    if (n == 0) return fs::path(path);
    if (n < final.size()) {
      final.resize(n);
      return fs::path(final);
    }
    final.resize(n);
  }
}

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(L".");
}

// The temporary file that takes the new content, in the target's folder under
// a name of TempName's; closed, and removed unless the rename went through,
// whatever happens.
class TempFile {
 public:
  TempFile(const fs::path& target, const std::string& name, DWORD attributes)
      : target_(target), name_(name) {
    for (int attempt = 0;; ++attempt) {
      path_ = TempName(FolderOf(target), target, CurrentProcessId()).wstring();
      h_ = Handle(sys::Create(path_.c_str(), GENERIC_WRITE, 0, CREATE_NEW, attributes));
      if (h_.valid()) return;
      const DWORD err = ::GetLastError();
      path_.clear();
      if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) || attempt > 100) {
        throw IoError(name_, "create", Reason(err));
      }
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (h_.valid()) h_.Close();  // before the delete, which an open file would hold up
    if (!path_.empty() && !committed_) ::DeleteFileW(path_.c_str());
  }

  void Write(std::string_view data) {
    while (!data.empty()) {
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
      DWORD n = 0;
      if (!sys::Write(h_.get(), data.data(), want, &n)) {
        throw IoError(name_, "write", Reason(::GetLastError()));
      }
      if (n == 0) throw IoError(name_, "write", Reason(ERROR_DISK_FULL));
      data.remove_prefix(n);
    }
  }

  // Flushes the content to disk and renames the file over the target. While
  // another program has the target open (a window reading it at its start, an
  // indexer, a virus scanner) Windows refuses to replace it, even where the
  // open shares deletion: such a refusal is tried again for up to a second.
  void Publish() {
    if (!sys::Flush(h_.get())) throw IoError(name_, "flush", Reason(::GetLastError()));
    if (!h_.Close()) throw IoError(name_, "close", Reason(::GetLastError()));
    for (int attempt = 0;; ++attempt) {
      if (sys::Move(path_.c_str(), target_.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        committed_ = true;
        return;
      }
      const DWORD err = ::GetLastError();
      if ((err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) || attempt >= 50) {
        throw IoError(name_, "rename", Reason(err));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

 private:
  fs::path target_;
  std::string name_;
  std::wstring path_;  // empty until the file exists
  Handle h_;
  bool committed_ = false;
};

}  // namespace

unsigned long CurrentProcessId() {
  return ::GetCurrentProcessId();
}

bool ProcessEnded(unsigned long pid) {
  HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (h == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  const bool ended = ::WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
  ::CloseHandle(h);
  return ended;
}

std::string PermissionDeniedReason() {
  return Reason(ERROR_ACCESS_DENIED);
}

void UseBinaryStdio() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool ReadWritableFile(const std::string& name, std::byte* buf, std::size_t size, std::size_t& got) {
  got = 0;
  Handle h = OpenRegular(name, GENERIC_READ | GENERIC_WRITE);
  if (!h.valid()) return false;
  // The read-only attribute refuses an open for writing to every user; Wine
  // leaves that to the Unix permissions, which root passes, so it is asked too.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return false;
  }
  ReadAndClose(h, name, buf, size, got);
  return true;
}

void ReadFile(const std::string& name, std::byte* buf, std::size_t size, std::size_t& got) {
  got = 0;
  Handle h = OpenRegular(name, GENERIC_READ);
  if (!h.valid()) throw IoError(name, "open", Reason(::GetLastError()));
  ReadAndClose(h, name, buf, size, got);
}

void ReplaceFile(const std::string& name, std::span<const std::string_view> chunks) {
  const fs::path target = ResolveLinks(name);

  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  const DWORD old = ::GetFileAttributesW(target.c_str());
  if (old != INVALID_FILE_ATTRIBUTES) {
    if ((old & FILE_ATTRIBUTE_DIRECTORY) != 0) throw IoError(name, "create", kNotRegular);
    if ((old & FILE_ATTRIBUTE_READONLY) != 0) {
      throw IoError(name, "create", PermissionDeniedReason());
    }
    // Whether it may be written, and is a file rather than a device.
    Handle h(sys::Create(target.c_str(), GENERIC_WRITE, kShareAll, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL));
    if (!h.valid()) throw IoError(name, "create", Reason(::GetLastError()));
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) throw IoError(name, "create", kNotRegular);
    if ((old & kKeptAttributes) != 0) attributes = old & kKeptAttributes;
  }

  TempFile temp(target, name, attributes);
  for (std::string_view chunk : chunks) temp.Write(chunk);
  temp.Publish();
  SweepLeftovers(FolderOf(target), target);
}

// The lock is a named mutex of the folder's identity (its volume's serial
// number and its file index), so that every spelling of the folder, through a
// link or another drive letter too, names the same one; nothing is created in
// the folder. A holder killed abandons it, and the next waiter takes it at once.
FolderLock::FolderLock(const std::string& name) {
  const fs::path folder = FolderOf(ResolveLinks(name));
  Handle dir(sys::Create(folder.c_str(), FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!dir.valid() || !::GetFileInformationByHandle(dir.get(), &info)) return;
  wchar_t mutex_name[64];
  std::swprintf(mutex_name, std::size(mutex_name), L"Global\\diz-folder-%08lx-%08lx%08lx",
                info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
  HANDLE mutex = sys::MakeMutex(mutex_name);
  if (mutex == nullptr) return;  // another user's, which this one may not use: no lock
  const DWORD waited = sys::WaitMutex(mutex, 10000);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    sys::Close(mutex);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

FolderLock::~FolderLock() {
  if (handle_ == kNone) return;
  const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  ::ReleaseMutex(mutex);
  sys::Close(mutex);
}

}  // namespace diz::os
