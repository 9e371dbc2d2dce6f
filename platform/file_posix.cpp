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

namespace diz::os {

namespace {

namespace fs = std::filesystem;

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
  const int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    ::close(fd);
    throw IoError(name, "stat", Reason(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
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
      fd_ = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      if (fd_ >= 0) return;
    }
#endif
    NameFreshly([&](const fs::path& p) {
      fd_ = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      return fd_ >= 0;
    });
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty() && !committed_) ::unlink(path_.c_str());
  }

  int fd() const {
    return fd_;
  }

  // Flushes the content to disk and renames the file over the target.
  void Publish() {
    if (::fsync(fd_) != 0) throw IoError(name_, "flush", Reason(errno));
    if (path_.empty()) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd_);
      NameFreshly([&](const fs::path& p) {
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, p.c_str(), AT_SYMLINK_FOLLOW) == 0;
      });
    }
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) throw IoError(name_, "close", Reason(errno));
    if (::rename(path_.c_str(), target_.c_str()) != 0)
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
    ssize_t n = ::write(fd, data.data(), data.size());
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
      ::close(fd);
      throw IoError(name, "read", Reason(err));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw IoError(name, "close", Reason(errno));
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
    ::close(fd);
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
    if (!HasWriteBit(old) || ::access(target.c_str(), W_OK) != 0) {
      throw IoError(name, "create", PermissionDeniedReason());
    }
  }

  // A new file gets the usual permissions less the umask; an existing file's
  // bits are copied below.
  TempFile temp(target, name, exists ? 0600 : 0666);
  if (exists) {
    if (::fchmod(temp.fd(), old.st_mode & 07777) != 0) throw IoError(name, "chmod", Reason(errno));
    // Keep the owner where we may (as root); otherwise the file becomes ours, as a save would.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] int ignored = ::fchown(temp.fd(), old.st_uid, old.st_gid);
    }
  }
  for (std::string_view chunk : chunks) WriteAll(temp.fd(), chunk, name);
  temp.Publish();
  SweepLeftovers(FolderOf(target), target);

  // Make the rename itself durable; a failure here loses nothing already written.
  int dfd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

FolderLock::FolderLock(const std::string& name) {
  const int fd = ::open(FolderOf(ResolveLinks(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Polls rather than blocks, so that a holder that never lets go costs ten
  // seconds rather than the run.
  for (int waited_ms = 0; waited_ms <= 10000; waited_ms += 5) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      handle_ = fd;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    const struct timespec pause = {0, 5'000'000};
    ::nanosleep(&pause, nullptr);
  }
  ::close(fd);
}

FolderLock::~FolderLock() {
  if (handle_ != kNone) ::close(static_cast<int>(handle_));  // closing lets go of the lock
}

}  // namespace diz::os
