// A full disk for tests of saves: the code with which the system's file calls
// report one (for the fault seam to inject, platform/fault_seam.h), and on
// POSIX systems a disk that fills up for real, a file-size limit for one
// scope.
//
//   faults::Session session({{.call = faults::Call::kWrite, .nth = 1, .error = kDiskFull}});
//   {
//     FileSizeLimit limit(3000);   // a write past 3000 bytes of a file fails with
//     SaveCatalogue(dvi_, path);   // EFBIG: throws IoError "...: write: File too large"
//   }                              // no limit again
#pragma once

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#endif

namespace diz::testing_support {

// errno ENOSPC on POSIX; on Windows the last error ERROR_DISK_FULL, whose
// header this one spares the tests that include it.
#ifdef _WIN32
inline constexpr int kDiskFull = 112;
#else
inline constexpr int kDiskFull = ENOSPC;

// While it lives, a write that would take a file past bytes fails with EFBIG,
// the signal (SIGXFSZ) that would otherwise end the process ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old_action_);
    ::getrlimit(RLIMIT_FSIZE, &old_limit_);
    rlimit small = old_limit_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    ::sigaction(SIGXFSZ, &old_action_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct sigaction old_action_ {};
  rlimit old_limit_{};
};
#endif

}  // namespace diz::testing_support
