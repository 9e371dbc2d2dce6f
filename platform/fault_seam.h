// A seam under the file layer's system calls, for tests: it records every call
// a save makes and can make any of them fail with a chosen error, so that a
// test can fail each call of a save in turn. It exists only in the library
// diz_platform_faults, the file layer compiled with DIZ_FAULT_SEAM, which only
// test programs link; the shipped programs link diz_platform, the same sources
// without it, where the calls go straight to the system.
//
//   {
//     faults::Session session({{.call = faults::Call::kWrite, .nth = 3, .error = ENOSPC}});
//     ReplaceFile("DVI.Tex", chunks);  // four chunks, over an existing file: throws IoError
//                                      // "DVI.Tex: write: No space left on device",
//                                      // DVI.Tex as it was
//     session.calls();                 // what the replace called, in order: open O_TMPFILE,
//                                      // fchmod, write, write, write (failed), close
//     session.injected();              // 1
//   }
//
// The calls, named as each system names them:
//
//   Call          POSIX                 Windows
//   kOpen         open                  CreateFileW
//   kOpenUnnamed  open with O_TMPFILE   -
//   kChmod        fchmod                -
//   kWrite        write                 WriteFile
//   kSync         fsync                 FlushFileBuffers
//   kLink         linkat                -
//   kRename       rename                MoveFileExW
//   kLock         flock                 CreateMutexW, WaitForSingleObject
//   kClose        close                 CloseHandle
//
// A call made to fail does nothing and fails with the error (errno on POSIX,
// the code GetLastError gives on Windows), except a close: that one closes all
// the same and then fails, as a close that reports an error has still let go of
// its file on both systems. One session at a time, on one thread; outside a
// session every call goes through unrecorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace diz::os::faults {

enum class Call { kOpen, kOpenUnnamed, kChmod, kWrite, kSync, kLink, kRename, kLock, kClose };

// The system's name of the call (table above); "-" where the system has none.
std::string_view CallName(Call call);

// Which calls to make fail. A rule counts the calls it matches from the start
// of the session and acts on the nth of them (counted from 1), or on every one
// with nth 0.
struct Rule {
  std::optional<Call> call;  // counts only calls of this kind; none: every call
  int nth = 0;
  int error = 0;             // the error the call fails with
  bool short_write = false;  // instead of failing, a write takes only half its
                             // bytes (at least one) and succeeds
};

// One call as the seam saw it. handle: the descriptor or handle it was given
// or, for an open, gave back (-1 when none); path: the name it was given (for
// a rename or a link, the new name); rule: the index of the rule that made it
// fail or shortened it, -1 when none did.
struct Record {
  Call call;
  std::intptr_t handle = -1;
  std::string path;
  int rule = -1;
  bool injected() const { return rule >= 0; }
};

class Session {
 public:
  explicit Session(std::vector<Rule> rules = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::vector<Record>& calls() const;
  // How many calls a rule acted on.
  int injected() const;
};

// For the file layer's sources. Records a call about to be made; returns the
// error it is to fail with, or 0 to make it. For a write, size is the count
// of bytes it is about to write, which a short-write rule lowers.
int Enter(Call call, std::intptr_t handle, std::string_view path, std::size_t* size = nullptr);
// Notes on the last call's record the handle that its open gave back.
void Opened(std::intptr_t handle);

}  // namespace diz::os::faults
