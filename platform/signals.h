// Requests from outside the window to end the run, turned into a descriptor an
// event loop can watch. On POSIX systems they are the signals SIGINT (Ctrl+C in
// the terminal), SIGTERM (kill, the system shutting down) and SIGHUP (the
// terminal or the session went away); on Windows the console's events: Ctrl+C,
// Ctrl+Break, its window closed, the user logging off, the system shutting down
// (signals_win32.cpp says how the last three wait for the save).
//
// While an EndRequests lives, none of them ends the process at once: the
// handler only writes a byte to a pipe (on Windows a loopback socket, which is
// what an event loop there can watch), the one thing a handler may safely do,
// and descriptor() turns readable. The program answers by ending its run the
// ordinary way, end steps included; more requests meanwhile change nothing. A
// signal that was ignored when the object was made (a job started with nohup;
// on Windows, Ctrl+C ignored by the parent) stays ignored. Destruction gives
// each signal its former handling back. One object at a time.
//
//   EndRequests requests;          // from here on, kill -TERM ...
//   poll on requests.descriptor()  // ... makes it readable
//   requests.Take() == true        // once, however many signals came
//   requests.Take() == false
//
// descriptor() is kNone where nothing can be watched (no pipe or socket could
// be made); the requests then keep their former effect.
#pragma once

#include <cstdint>

namespace diz::os {

class EndRequests {
 public:
  static constexpr std::intptr_t kNone = -1;

  EndRequests();
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

  std::intptr_t descriptor() const { return read_; }

  // Whether a request came since the last call; reads all that are pending.
  bool Take();

 private:
  std::intptr_t read_ = kNone;
  std::intptr_t write_ = kNone;
};

}  // namespace diz::os
