// POSIX implementation of the end requests: the self-pipe for SIGINT, SIGTERM and SIGHUP.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <iterator>

#include "platform/signals.h"

namespace diz::os {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kCount = std::size(kSignals);

// The writing end of the pipe while an EndRequests lives, read by the handler.
std::atomic<int> request_pipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Each signal's handling before the EndRequests, and whether it was replaced.
struct sigaction former[kCount];
bool replaced[kCount];

extern "C" void OnEndSignal(int) {
  const int saved = errno;
  const int fd = request_pipe.load();
  if (fd >= 0) {
    const char byte = 1;
    // A full pipe already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

bool SetNonBlockingCloseOnExec(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
         ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

EndRequests::EndRequests() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  if (!SetNonBlockingCloseOnExec(fds[0]) || !SetNonBlockingCloseOnExec(fds[1])) {
    ::close(fds[0]);
    ::close(fds[1]);
    return;
  }
  read_ = fds[0];
  write_ = fds[1];
  request_pipe.store(fds[1]);

  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kCount; ++i) {
    replaced[i] = ::sigaction(kSignals[i], nullptr, &former[i]) == 0 &&
                  former[i].sa_handler != SIG_IGN &&
                  ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

EndRequests::~EndRequests() {
  if (read_ == kNone) return;
  for (std::size_t i = 0; i < kCount; ++i) {
    if (replaced[i]) ::sigaction(kSignals[i], &former[i], nullptr);
    replaced[i] = false;
  }
  request_pipe.store(-1);
  ::close(static_cast<int>(read_));
  ::close(static_cast<int>(write_));
}

bool EndRequests::Take() {
  if (read_ == kNone) return false;
  bool any = false;
  char bytes[64];
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(read_), bytes, sizeof bytes);
    if (n > 0) {
      any = true;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return any;
    }
  }
}

}  // namespace diz::os
