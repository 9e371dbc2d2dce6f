// POSIX implementation of the file layer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/errors.h"
#include "platform/file.h"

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

// Closes and removes the temporary file unless the replacement went through.
class TempFile {
 public:
  TempFile(fs::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const fs::path& path() const { return path_; }
  int Close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  void Commit() { committed_ = true; }

 private:
  fs::path path_;
  int fd_;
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

bool ReadWritableFile(const std::string& name, std::byte* buf, std::size_t size, std::size_t& got) {
  got = 0;
  int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !HasWriteBit(st)) {
    ::close(fd);
    return false;
  }
  ReadAndClose(fd, name, buf, size, got);
  return true;
}

void ReadFile(const std::string& name, std::byte* buf, std::size_t size, std::size_t& got) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoError(name, "open", Reason(errno));
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw IoError(name, "open", Reason(EISDIR));
  }
  ReadAndClose(fd, name, buf, size, got);
}

void ReplaceFile(const std::string& name, std::span<const std::string_view> chunks) {
  const fs::path target = ResolveLinks(name);

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) throw IoError(name, "create", "not a regular file");
    if (!HasWriteBit(old) || ::access(target.c_str(), W_OK) != 0) {
      throw IoError(name, "create", Reason(EACCES));
    }
  }

  static std::atomic<unsigned> counter{0};
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  int fd = -1;
  fs::path temp_path;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp_path = dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                       std::to_string(counter++) + ".tmp");
    // A new file gets the usual permissions less the umask; an existing file's
    // bits are copied below.
    fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) throw IoError(name, "create", Reason(errno));
  }
  TempFile temp(temp_path, fd);

  if (exists) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) throw IoError(name, "chmod", Reason(errno));
    // Keep the owner where we may (as root); otherwise the file becomes ours, as a save would.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
  }
  for (std::string_view chunk : chunks) WriteAll(fd, chunk, name);
  if (::fsync(fd) != 0) throw IoError(name, "flush", Reason(errno));
  if (temp.Close() != 0) throw IoError(name, "close", Reason(errno));
  if (::rename(temp.path().c_str(), target.c_str()) != 0) {
    throw IoError(name, "rename", Reason(errno));
  }
  temp.Commit();

  // Make the rename itself durable; a failure here loses nothing already written.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace diz::os
