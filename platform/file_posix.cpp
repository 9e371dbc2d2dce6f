// POSIX implementation of the file layer.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "errors/errors.h"
#include "platform/file.h"
#include "platform/temp_names.h"
#ifdef DIZ_FAULT_SEAM
#include "platform/fault_seam.h"
#endif

namespace diz::os {

namespace {

namespace fs = std::filesystem;

// The file-system calls of a read or a save. In a test build (DIZ_FAULT_SEAM)
// each passes through the fault seam, which records it and may make it fail
// (platform/fault_seam.h); elsewhere they are the system's calls themselves.
namespace sys {

#ifdef DIZ_FAULT_SEAM
using faults::Call;
// Returns -1 from the wrapper, with errno set, when the seam fails the call.
#define DIZ_FAULT_POINT(call, handle, path)                           \
  if (const int injected = faults::Enter(Call::call, handle, path)) { \
    errno = injected;                                                 \
    return -1;                                                        \
  }
#else
#define DIZ_FAULT_POINT(call, handle, path)
#endif

int Open(const char* path, int flags, mode_t mode = 0) {
#ifdef O_TMPFILE
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    DIZ_FAULT_POINT(kOpenUnnamed, -1, path)
  } else {
    DIZ_FAULT_POINT(kOpen, -1, path)
  }
#else
  DIZ_FAULT_POINT(kOpen, -1, path)
#endif
  const int fd = ::open(path, flags, mode);
#ifdef DIZ_FAULT_SEAM
  faults::Opened(fd);
#endif
  return fd;
}

int Fchmod(int fd, mode_t mode) {
  DIZ_FAULT_POINT(kChmod, fd, "")
  return ::fchmod(fd, mode);
}

ssize_t Write(int fd, const char* data, std::size_t size) {
#ifdef DIZ_FAULT_SEAM
  if (const int injected = faults::Enter(Call::kWrite, fd, "", &size)) {
    errno = injected;
    return -1;
  }
#endif
  return ::write(fd, data, size);
}

int Fsync(int fd) {
  DIZ_FAULT_POINT(kSync, fd, "")
  return ::fsync(fd);
}

int Linkat(const char* from, const char* to) {
  DIZ_FAULT_POINT(kLink, -1, to)
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

int Rename(const char* from, const char* to) {
  DIZ_FAULT_POINT(kRename, -1, to)
  return ::rename(from, to);
}

int Flock(int fd, int operation) {
  DIZ_FAULT_POINT(kLock, fd, "")
  return ::flock(fd, operation);
}

// A close that fails has let go of the descriptor all the same (Linux, and
// POSIX leaves it open to the system), so the seam closes before it fails.
int Close(int fd) {
  const int rc = ::close(fd);
#ifdef DIZ_FAULT_SEAM
  if (const int injected = faults::Enter(Call::kClose, fd, "")) {
    errno = injected;
    return -1;
  }
#endif
  return rc;
}

#undef DIZ_FAULT_POINT

}  // namespace sys

std::string Reason(int err) {
  return std::strerror(err);
}

bool HasWriteBit(const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Follows a chain of symbolic links to the file they name (which may not exist yet).
fs::path ResolveLinks(fs::path p) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(p, ec)) return p;
    fs::path target = fs::read_symlink(p, ec);
    if (ec) return p;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p;
}

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Opens name with flags, never blocking: a named pipe would wait for a writer
// (or, opened for writing too, be its own and never end), a device may wait for
// its line. Whether it is a regular file is asked of the open descriptor, so
// nothing can be swapped in between. Returns -1 with errno set when the open
// fails; throws IoError(kNotRegular) for anything but a regular file, st
// receives the file's status.
int OpenRegular(const std::string& name, int flags, struct stat& st) {
  const int fd = sys::Open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // A directory and a socket refuse the open itself; so may a pipe or a
    // device without the permission asked for.
    if (err == EISDIR || err == ENXIO || (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) {
      throw IoError(name, "open", kNotRegular);
    }
    errno = err;
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    sys::Close(fd);
    throw IoError(name, "stat", Reason(err));
  }
  if (!S_ISREG(st.st_mode)) {
    sys::Close(fd);
    throw IoError(name, "open", kNotRegular);
  }
  return fd;
}

// The temporary file that takes the new content, in the target's folder. Where
// the system offers unnamed files (O_TMPFILE, linked by its /proc name) it gets
// a name only after its content is on disk, just before the rename, so a kill
// meanwhile leaves nothing; elsewhere it is a hidden name from the start. It is
// closed, and removed unless the rename went through, whatever happens.
class TempFile {
 public:
  TempFile(const fs::path& target, const std::string& name, mode_t mode)
      : dir_(FolderOf(target)), target_(target), name_(name) {
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
      fd_ = sys::Open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      if (fd_ >= 0) return;
    }
#endif
    NameFreshly([&](const fs::path& p) {
      fd_ = sys::Open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      return fd_ >= 0;
    });
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) sys::Close(fd_);
    if (!path_.empty() && !committed_) ::unlink(path_.c_str());
  }

  int fd() const {
    return fd_;
  }

  // Flushes the content to disk and renames the file over the target.
  void Publish() {
    if (sys::Fsync(fd_) != 0) throw IoError(name_, "flush", Reason(errno));
    if (path_.empty()) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd_);
      NameFreshly([&](const fs::path& p) { return sys::Linkat(self.c_str(), p.c_str()) == 0; });
    }
    const int rc = sys::Close(fd_);
    fd_ = -1;
    if (rc != 0) throw IoError(name_, "close", Reason(errno));
    if (sys::Rename(path_.c_str(), target_.c_str()) != 0)
      throw IoError(name_, "rename", Reason(errno));
    committed_ = true;
  }

 private:
  // Tries make(path) with fresh names while the name is taken; path_ holds the one that worked.
  template <class Make>
  void NameFreshly(Make make) {
    for (int attempt = 0;; ++attempt) {
      const fs::path p = TempName(dir_, target_, CurrentProcessId());
      if (make(p)) {
        path_ = p;
        return;
      }
      if (errno != EEXIST || attempt > 100) throw IoError(name_, "create", Reason(errno));
    }
  }

  fs::path dir_;
  fs::path target_;
  std::string name_;
  fs::path path_;  // empty while the file has no name
  int fd_ = -1;
  bool committed_ = false;
};

void WriteAll(int fd, std::string_view data, const std::string& name) {
  while (!data.empty()) {
    ssize_t n = sys::Write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(name, "write", Reason(errno));
    }
    if (n == 0) throw IoError(name, "write", Reason(ENOSPC));
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Reads from fd until size bytes or the end, then closes it.
void ReadAndClose(int fd, const std::string& name, std::byte* buf, std::size_t size,
                  std::size_t& got) {
  got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, buf + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      sys::Close(fd);
      throw IoError(name, "read", Reason(err));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (sys::Close(fd) != 0) throw IoError(name, "close", Reason(errno));
}

}  // namespace

unsigned long CurrentProcessId() {
  return static_cast<unsigned long>(::getpid());
}

bool ProcessEnded(unsigned long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::string PermissionDeniedReason() {
  return Reason(EACCES);
}

void UseBinaryStdio() {}  // POSIX streams never translate line ends

bool ReadWritableFile(const std::string& name, std::byte* buf, std::size_t size, std::size_t& got) {
  got = 0;
  struct stat st {};
  const int fd = OpenRegular(name, O_RDWR, st);
  if (fd < 0) return false;
  if (!HasWriteBit(st)) {
    sys::Close(fd);
    return false;
  }
  ReadAndClose(fd, name, buf, size, got);
  return true;
}

void ReadFile(const std::string& name, std::byte* buf, std::size_t size, std::size_t& got) {
  got = 0;
  struct stat st {};
  const int fd = OpenRegular(name, O_RDONLY, st);
  if (fd < 0) throw IoError(name, "open", Reason(errno));
  ReadAndClose(fd, name, buf, size, got);
}

void ReplaceFile(const std::string& name, std::span<const std::string_view> chunks) {
  const fs::path target = ResolveLinks(name);

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) throw IoError(name, "create", kNotRegular);
    if (!HasWriteBit(old)) throw IoError(name, "create", PermissionDeniedReason());
    // The system's own reason where it refuses: EACCES, or EROFS on a
    // read-only file system.
    if (::access(target.c_str(), W_OK) != 0) throw IoError(name, "create", Reason(errno));
  }

  // A new file gets the usual permissions less the umask; an existing file's
  // bits are copied below.
  TempFile temp(target, name, exists ? 0600 : 0666);
  if (exists) {
    if (sys::Fchmod(temp.fd(), old.st_mode & 07777) != 0)
      throw IoError(name, "chmod", Reason(errno));
    // Keep the owner where we may (as root); otherwise the file becomes ours, as a save would.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] int ignored = ::fchown(temp.fd(), old.st_uid, old.st_gid);
    }
  }
  for (std::string_view chunk : chunks) WriteAll(temp.fd(), chunk, name);
  temp.Publish();
  SweepLeftovers(FolderOf(target), target);

  // Make the rename itself durable. A folder that may not be opened for
  // reading, or a file system that cannot sync a folder, is let be; any other
  // failure (an I/O error) is the save's: the new file is in place but may not
  // outlast a crash.
  const int dfd = sys::Open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    const int synced = sys::Fsync(dfd);
    const int err = errno;
    sys::Close(dfd);
    if (synced != 0 && err != EINVAL && err != EOPNOTSUPP) {
      throw IoError(name, "flush", Reason(err));
    }
  }
}

FolderLock::FolderLock(const std::string& name) {
  const int fd =
      sys::Open(FolderOf(ResolveLinks(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Polls rather than blocks, so that a holder that never lets go costs ten
  // seconds rather than the run.
  for (int waited_ms = 0; waited_ms <= 10000; waited_ms += 5) {
    if (sys::Flock(fd, LOCK_EX | LOCK_NB) == 0) {
      handle_ = fd;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    const struct timespec pause = {0, 5'000'000};
    ::nanosleep(&pause, nullptr);
  }
  sys::Close(fd);
}

FolderLock::~FolderLock() {
  if (handle_ != kNone) sys::Close(static_cast<int>(handle_));  // closing lets go of the lock
}

}  // namespace diz::os
