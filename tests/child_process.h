// A program run as a process of its own for tests: in a given working folder,
// its standard output read line by line or whole and its standard error in a
// file, its standard input empty. On POSIX systems SIGINT, SIGTERM and SIGHUP
// are at their default handling in it (as in a terminal, whatever the test
// runner ignores); on Windows it has no console. Where the build's
// programs run under an emulator that the system does not start by itself
// (qemu-user), it is started through the emulator (DIZ_CHILD_LAUNCHER). A child
// still running when the object goes is killed and reaped. The Windows half
// lives in child_process_win32.cpp (the library test_support), so that no test
// meets windows.h's macros through this header.
//
//   ChildProcess child(exe, {"3", "170"}, dir.path().string(), dir / "err.txt");
//   child.ReadLine(10s) == "stored"     // "" at the end of output or after 10 s
//   child.Signal(SIGTERM);              // POSIX only; Kill() everywhere
//   child.Wait(10s) == 0                // the exit code; 128 + n after signal n
//
//   RunProgram(exe, {"--slot", "6"}, dir, dir / "err.txt")
//       == {0, "the whole standard output", "the whole standard error"}
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __APPLE__
extern char** environ;  // which no header declares there
#endif
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/temp_dir.h"

// The words that start a program of this build before its own name, as
// string literals separated by commas: none, or an emulator and its options.
#ifndef DIZ_CHILD_LAUNCHER
#define DIZ_CHILD_LAUNCHER
#endif

namespace diz::testing_support {

#ifdef _WIN32
inline constexpr const char* kNullDevice = "NUL";
#else
inline constexpr const char* kNullDevice = "/dev/null";
#endif

class ChildProcess {
 public:
  // The exit code after Kill(), as a shell shows a process that SIGKILL ended.
  static constexpr int kKilled = 128 + 9;

  ChildProcess(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
               const std::string& stderr_file = kNullDevice) {
    std::vector<std::string> argv = {DIZ_CHILD_LAUNCHER};
    argv.push_back(exe);
    argv.insert(argv.end(), args.begin(), args.end());
    Start(argv, cwd, stderr_file);
  }
  ~ChildProcess() {
    if (Started() && !reaped_) {
      Kill();
      Wait(std::chrono::seconds(10));
    }
    Release();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // One line of standard output without its end (LF, or CR LF as a Windows
  // program's text output ends a line); "" at the end of the output or when no
  // whole line came within timeout.
  std::string ReadLine(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (const std::size_t eol = pending_.find('\n'); eol != std::string::npos) {
        std::string line = pending_.substr(0, eol);
        pending_.erase(0, eol + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      if (!ReadSome(end)) return "";
    }
  }

  // Why the program did not start: the call that failed and the system's error
  // number ("CreateProcessW: 2"); "" once it started.
  const std::string& start_failure() const { return start_failure_; }

  // Standard output to its end, or what came of it within timeout.
  std::string ReadAll(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (ReadSome(end)) {
    }
    return std::exchange(pending_, std::string());
  }

#ifdef _WIN32
  unsigned long pid() const {
    return pid_;
  }
  void Kill();
  // The child's exit code, or -1 when it still runs after timeout.
  int Wait(std::chrono::milliseconds timeout);
#else
  pid_t pid() const {
    return pid_;
  }

  void Signal(int sig) {
    ::kill(pid_, sig);
  }
  void Kill() {
    Signal(SIGKILL);
  }

  // The child's exit code as a shell shows it (128 + n when signal n ended
  // it), or -1 when it still runs after timeout.
  int Wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (Started()) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
  }
#endif

 private:
#ifdef _WIN32
  void Start(const std::vector<std::string>& argv, const std::string& cwd,
             const std::string& stderr_file);
  bool Started() const {
    return process_ != nullptr;
  }
  // Appends what standard output has to pending_; false at its end or at the deadline.
  bool ReadSome(std::chrono::steady_clock::time_point end);
  void Release();

  void* process_ = nullptr;  // HANDLE
  void* out_ = nullptr;      // HANDLE: the reading end of standard output's pipe
  unsigned long pid_ = 0;
#else
  void Start(std::vector<std::string> strings, const std::string& cwd,
             const std::string& stderr_file) {
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) {
      start_failure_ = "pipe: " + std::to_string(errno);
      return;
    }
    for (int fd : out) ::fcntl(fd, F_SETFD, FD_CLOEXEC);

    // Spawned rather than forked: a test process under AddressSanitizer is
    // slow to copy.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, 0, kNullDevice, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, ends;
    sigemptyset(&none);
    sigemptyset(&ends);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ends, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &ends);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (const int error = ::posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), environ)) {
      pid_ = -1;
      start_failure_ = "posix_spawn: " + std::to_string(error);
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }

  bool Started() const {
    return pid_ > 0;
  }

  // Appends what standard output has to pending_; false at its end or at the deadline.
  bool ReadSome(std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd p{out_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    pending_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  void Release() {
    if (out_ >= 0) ::close(out_);
  }

  pid_t pid_ = -1;
  int out_ = -1;
#endif
  std::string pending_;  // read from standard output, not yet given out
  std::string start_failure_;
  bool reaped_ = false;
};

struct ProgramRun {
  int code;  // ChildProcess::kKilled when it still ran after the timeout
  std::string out;
  std::string err;
};

// Runs exe with args in the folder cwd to its end, its standard error going to
// err_file; one that runs longer than timeout is killed.
inline ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args,
                             const std::string& cwd, const std::string& err_file,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  ProgramRun run{};
  {
    ChildProcess child(exe, args, cwd, err_file);
    run.out = child.ReadAll(timeout);
    const auto left = std::max(std::chrono::milliseconds(0),
                               std::chrono::duration_cast<std::chrono::milliseconds>(
                                   end - std::chrono::steady_clock::now()));
    run.code = child.Wait(left);
    if (run.code == -1) {
      child.Kill();
      run.code = child.Wait(std::chrono::seconds(10)) == -1 ? -1 : ChildProcess::kKilled;
    }
  }
  run.err = ReadBytes(err_file);
  return run;
}

}  // namespace diz::testing_support
