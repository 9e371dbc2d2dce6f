// Works diz.exe's window from another Windows program as an operator would,
// through window messages only: it finds the window of a started program by
// its caption, sets and types the texts of edits, clicks buttons, presses the
// up-down arrows, reads the report and the edits with WM_GETTEXT, and finds,
// reads and answers the error box that a step opens.
//
//   WindowDriver w(DIZ_EXE, {}, dir.path().string());
//   w.WaitForReport();
//   w.Type(Control::SpinEdit1, L"6");
//   std::optional<Box> box = w.Click(Control::Button1);   // nullopt: no box came
//   w.Line(16) == "постоянная времени судна 200"           // UTF-8
//   w.Close(CloseBy::kButton) == 0                         // the exit code
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/child_process.h"
#include "win32/controls.h"

namespace diz::testing_support {

// An error or fatal box as the operator sees it (UTF-8).
struct Box {
  std::string caption, text;
  bool has_icon = false;
  friend bool operator==(const Box&, const Box&) = default;
  friend void PrintTo(const Box& b, std::ostream* os) {
    *os << "{\"" << b.caption << "\", \"" << b.text << "\", " << (b.has_icon ? "icon" : "no icon")
        << "}";
  }
};

// The ways a window is closed.
enum class CloseBy { kButton, kAltC, kCloseBox, kSystemMenu };

class WindowDriver {
 public:
  WindowDriver(const std::string& exe, const std::vector<std::string>& args,
               const std::string& cwd);
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  ChildProcess& process() { return child_; }
  HWND window() const { return window_; }
  // False, with the reason in failure(), when no window came within the time.
  bool found() const { return window_ != nullptr; }
  const std::string& failure() const { return failure_; }

  // Waits until the first report replaced the memo's "Memo1"; false after 30 s.
  bool WaitForReport();
  // The time from the program's start to its first report, once WaitForReport saw it.
  std::chrono::milliseconds report_after() const { return report_after_; }

  HWND Item(win32::Control c) const;
  std::string Text(win32::Control c) const;  // UTF-8
  // Report line n (1..19), UTF-8; "" where there is none.
  std::string Line(int n) const;
  std::vector<std::string> Lines() const;

  // Each step returns the box it opened, answered with OK, or nullopt.
  // Focus on the control, all its text selected and replaced by typed characters.
  std::optional<Box> Type(win32::Control c, const std::wstring& text);
  // The text set at once (WM_SETTEXT), as a program or a drop sets it.
  std::optional<Box> SetText(win32::Control c, const std::wstring& text);
  // The text put on the clipboard and pasted (WM_PASTE) over the selection.
  std::optional<Box> Paste(win32::Control c, const std::wstring& text);
  std::optional<Box> Click(win32::Control c);
  // The up or down arrow of a spin edit's up-down control, by the mouse.
  std::optional<Box> Arrow(win32::Control spin, bool up);

  // Closes the window and gives the program's exit code (-1 when it still runs after 30 s).
  int Close(CloseBy how);

  // Runs send (which sends messages to the window and may block in a box the
  // step opened) on a thread of its own; meanwhile finds the box that the
  // window's thread opens, reads it and presses its OK.
  std::optional<Box> Act(const std::function<void()>& send);

 private:
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  ChildProcess child_;
  std::chrono::milliseconds report_after_{0};
  HWND window_ = nullptr;
  DWORD thread_ = 0;
  std::string failure_;
};

// The window's caption as the design gives it, in UTF-16.
std::wstring WindowCaption();

// The box open on a thread, if any: a dialog of the system's kind.
HWND FindBox(DWORD thread);
Box ReadBox(HWND box);

// Waits for the top-level window of pid captioned caption; nullptr after timeout.
HWND FindWindowOf(DWORD pid, const wchar_t* caption, std::chrono::milliseconds timeout);

}  // namespace diz::testing_support
