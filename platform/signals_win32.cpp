// Windows implementation of the end requests: the console's events (Ctrl+C,
// Ctrl+Break, its window closed, the user logging off, the system shutting
// down) through SetConsoleCtrlHandler, turned into a readable socket.
//
// The system runs the handler on a thread of its own. It writes a byte to one
// end of a connected pair of loopback sockets; descriptor() is the other end,
// which an event loop watches as it would a socket (Qt's QSocketNotifier). For
// Ctrl+C and Ctrl+Break that is all. After the close, logoff and shutdown
// events the system ends the process as soon as the handler returns, so the
// handler then waits until the EndRequests is gone (the run has saved) or
// until the system's own time limit ends the process.
//
// A process started with Ctrl+C ignored (inherited from its parent) keeps
// ignoring it: the system sends that event to no handler. A program that shows
// windows gets no logoff or shutdown event here; the window system tells it
// (Qt's commitDataRequest).
#include <winsock2.h>  // and windows.h, after it

#include "platform/signals.h"

namespace diz::os {

namespace {

// The writing socket while an EndRequests lives, and the lock that keeps the
// handler from writing to one being closed.
SOCKET request_socket = INVALID_SOCKET;
SRWLOCK request_lock = SRWLOCK_INIT;
// Set when the EndRequests is gone; the handler of a closing event waits for it.
HANDLE saved_event = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  bool sent = false;
  ::AcquireSRWLockExclusive(&request_lock);
  if (request_socket != INVALID_SOCKET) {
    const char byte = 1;
    // A full socket already holds a request; nothing is lost by dropping this one.
    ::send(request_socket, &byte, 1, 0);
    sent = true;
  }
  ::ReleaseSRWLockExclusive(&request_lock);
  if (!sent) return FALSE;  // the next handler, or the system's: the process ends
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    ::WaitForSingleObject(saved_event, INFINITE);
  }
  return TRUE;
}

bool NonBlockingPrivate(SOCKET s) {
  u_long on = 1;
  return ::ioctlsocket(s, FIONBIO, &on) == 0 &&
         ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
}

SOCKET NewSocket() {
  return ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
}

// A connected pair of loopback sockets, or false. The accepted end must come
// from our own connecting end, not from another program that connected first.
bool SocketPair(SOCKET& reader, SOCKET& writer) {
  SOCKET listener = NewSocket();
  if (listener == INVALID_SOCKET) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof addr;
  reader = writer = INVALID_SOCKET;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::listen(listener, 1) == 0 &&
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
      (writer = NewSocket()) != INVALID_SOCKET &&
      ::connect(writer, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    sockaddr_in ours{}, peer{};
    int ours_len = sizeof ours, peer_len = sizeof peer;
    reader = ::accept(listener, reinterpret_cast<sockaddr*>(&peer), &peer_len);
    if (reader == INVALID_SOCKET ||
        ::getsockname(writer, reinterpret_cast<sockaddr*>(&ours), &ours_len) != 0 ||
        ours.sin_port != peer.sin_port || ours.sin_addr.s_addr != peer.sin_addr.s_addr ||
        !NonBlockingPrivate(reader) || !NonBlockingPrivate(writer)) {
      if (reader != INVALID_SOCKET) ::closesocket(reader);
      reader = INVALID_SOCKET;
    }
  }
  ::closesocket(listener);
  if (reader == INVALID_SOCKET && writer != INVALID_SOCKET) {
    ::closesocket(writer);
    writer = INVALID_SOCKET;
  }
  return reader != INVALID_SOCKET;
}

}  // namespace

EndRequests::EndRequests() {
  WSADATA wsa;
  if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return;
  if (saved_event == nullptr) saved_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SOCKET reader, writer;
  if (saved_event == nullptr || !SocketPair(reader, writer)) {
    ::WSACleanup();
    return;
  }
  ::ResetEvent(saved_event);
  ::AcquireSRWLockExclusive(&request_lock);
  request_socket = writer;
  ::ReleaseSRWLockExclusive(&request_lock);
  read_ = static_cast<std::intptr_t>(reader);
  write_ = static_cast<std::intptr_t>(writer);
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

EndRequests::~EndRequests() {
  if (read_ == kNone) return;
  ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  ::AcquireSRWLockExclusive(&request_lock);
  request_socket = INVALID_SOCKET;
  ::ReleaseSRWLockExclusive(&request_lock);
  ::closesocket(static_cast<SOCKET>(read_));
  ::closesocket(static_cast<SOCKET>(write_));
  ::WSACleanup();
  ::SetEvent(saved_event);  // a closing event's handler may return: the run has saved
}

bool EndRequests::Take() {
  if (read_ == kNone) return false;
  bool any = false;
  char bytes[64];
  while (::recv(static_cast<SOCKET>(read_), bytes, sizeof bytes, 0) > 0) any = true;
  return any;
}

}  // namespace diz::os
