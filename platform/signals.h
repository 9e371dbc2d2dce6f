// Termination requests turned into a byte on a pipe, so that an event loop can
// end the program in order, saving its files, instead of being killed
// part-way: SIGTERM (kill, a service manager), SIGINT (Ctrl+C in the terminal) and
// SIGHUP (the terminal closed). One header, one source per family of systems
// (signals_posix.cpp here).
//
//   os::TerminationWatch watch;   // from now on the three signals only notify
//   ::raise(SIGTERM);             // the program goes on; watch.fd() is readable
//   watch.Take() == true;         // and a second Take() is false
//   // at the end of watch's scope the signals act as they did before
#pragma once

namespace diz::os {

class TerminationWatch {
 public:
  // Installs the handlers. Where the pipe cannot be made, fd() is -1 and the
  // signals keep their actions.
  TerminationWatch();
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

  // The read end of the pipe (non-blocking), for the event loop to watch; -1 when none.
  int fd() const { return read_fd_; }
  // Empties the pipe; true when a termination was requested since the last call.
  bool Take();

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace diz::os
