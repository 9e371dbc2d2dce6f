// Works diz.exe's window from another Windows program as an operator would:
// it finds the window of a started program by its caption, finds a control by
// its name in the design (win32/controls.h), sets and types the texts of
// edits, pastes, clicks buttons, presses keys, reads the report and the edits
// with WM_GETTEXT, and finds, reads and answers the boxes and dialogs that a
// step opens. Keys that the window's keyboard handling must see as the
// keyboard's (Ctrl+S, the menu key) go through SendInput to the window made
// the foreground one. The catalogue's window is found by its caption, its
// ListView read from the program's memory (RemoteList), the entries of its
// menus and of the context menus through a probe loaded into the program
// (RemoteProbe).
//
//   WindowDriver w(DIZ_EXE, {}, dir.path().string());
//   w.WaitForReport();
//   w.Type("SpinEdit1", L"6");
//   std::optional<Box> box = w.Click("Button1");   // nullopt: no box came
//   w.Line(16) == "постоянная времени судна 200"    // UTF-8
//   w.Press({VK_CONTROL, 'S'});                     // the save dialog opens
//   HWND dialog = w.WaitForDialog([](HWND d) { return TextOf(d) == L"Сохранить отчет"; });
//   w.Close(CloseBy::kButton) == 0                  // the exit code
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/child_process.h"
#include "tests/win32/window_probe.h"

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

// A menu's entry as the operator sees it.
struct MenuEntry {
  std::wstring text;  // its text, without the key's name
  std::wstring keys;  // the key's name after it ("Ctrl+Z"), or ""
  bool grayed = false, separator = false;
  UINT id = 0;
  HMENU submenu = nullptr;
};

// The probe (window_probe.h) loaded into another process and its functions
// called there, each on a thread of its own.
//
//   RemoteProbe probe(w.process().pid());
//   probe.Menu(GetMenu(list_window))[0].text == L"Правка"   // its submenu: the entries
//   probe.TakeRegionalSettings();   // the registry's marks in force in the program
class RemoteProbe {
 public:
  explicit RemoteProbe(DWORD pid);
  ~RemoteProbe();
  RemoteProbe(const RemoteProbe&) = delete;
  RemoteProbe& operator=(const RemoteProbe&) = delete;

  // Why it could not be loaded; "" when it was.
  const std::string& failure() const { return failure_; }
  // A menu of the process, its entries in order; none when it could not be read.
  std::vector<MenuEntry> Menu(HMENU menu) const;
  bool TakeRegionalSettings() const;
  // The thread's keys counted from now on; how many it has taken so far.
  bool CountKeys(DWORD thread);
  long KeysTaken() const;

 private:
  // The address in the process of an export of the probe's.
  std::uintptr_t There(const char* name) const;
  // function run in the process with the buffer holding io; io read back.
  bool Call(const char* function, void* io, std::size_t size) const;

  HANDLE process_ = nullptr;
  char* buffer_ = nullptr;     // in the other process
  HMODULE local_ = nullptr;    // the probe here, for its functions' offsets
  std::uintptr_t remote_ = 0;  // its base there
  HHOOK hook_ = nullptr;
  std::string failure_;
};

class WindowDriver {
 public:
  WindowDriver(const std::string& exe, const std::vector<std::string>& args,
               const std::string& cwd);
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  ChildProcess& process() { return child_; }
  HWND window() const { return window_; }
  DWORD thread() const { return thread_; }
  // False, with the reason in failure(), when no window came within the time.
  bool found() const { return window_ != nullptr; }
  const std::string& failure() const { return failure_; }

  // Waits until the first report replaced the memo's "Memo1"; false after 30 s.
  bool WaitForReport();
  // The time from the program's start to its first report, once WaitForReport saw it.
  std::chrono::milliseconds report_after() const { return report_after_; }

  // A control by its name in the design ("grup_SE"; a labelled edit's edit).
  HWND Item(std::string_view name) const;
  std::string Text(std::string_view name) const;  // UTF-8
  // Report line n (1..19), UTF-8; "" where there is none.
  std::string Line(int n) const;
  std::vector<std::string> Lines() const;

  // Each step returns the box it opened, answered with OK, or nullopt.
  // The focus on the control, as a click on it gives it (the control that
  // loses it may correct itself).
  std::optional<Box> Focus(std::string_view name);
  std::optional<Box> FocusOn(HWND control);
  // Focus on the control, all its text selected and replaced by typed characters.
  std::optional<Box> Type(std::string_view name, const std::wstring& text);
  std::optional<Box> TypeInto(HWND edit, const std::wstring& text);
  // The text set at once (WM_SETTEXT), as a program or a drop sets it.
  std::optional<Box> SetText(std::string_view name, const std::wstring& text);
  // Focus on the control, the text put on the clipboard and pasted over all it holds.
  std::optional<Box> Paste(std::string_view name, const std::wstring& text);
  std::optional<Box> Click(std::string_view name);
  // Focus on the control, then a key pressed there (VK_UP, VK_DOWN).
  std::optional<Box> Key(std::string_view name, WORD key);
  // The up or down arrow of a spin edit's up-down control, by the mouse.
  std::optional<Box> Arrow(std::string_view spin, bool up);
  // The left button clicked, or double-clicked, at a point of a control's client area.
  std::optional<Box> ClickAt(HWND control, POINT at);
  std::optional<Box> DoubleClickAt(HWND control, POINT at);

  // The window made the foreground one, then the keys pressed in order and
  // released in the reverse order, as the keyboard gives them to the control
  // with the focus: Press({VK_CONTROL, 'P'}) is Ctrl+P. Once the window's
  // thread has taken them all and handled what it took (or opened a menu or
  // dialog with them), true; false when the window did not come to the
  // foreground or the keys were not taken within 30 s.
  bool Press(const std::vector<WORD>& keys);

  // The catalogue's window when it is shown, its filter and its ListView.
  HWND ListWindow() const;
  HWND ListFilter() const;
  HWND ListRows() const;
  // The explanation's window when it is shown, and its text.
  HWND ExplanationWindow() const;
  HWND ExplanationText() const;
  // Where the focus is, by name: a control's in the design, "ListFilter",
  // "ListRows", "Explanation", or the window class of another window.
  std::string FocusName() const;

  // The probe in the program, loaded at the first use.
  RemoteProbe& probe();
  // The popup menu shown on the window's thread (a context menu, a menu
  // bar's); nullptr after 30 s.
  HWND WaitForMenu() const;
  // The shown popup menu's entries.
  std::vector<MenuEntry> ShownMenu();
  // The entry of that text chosen from the shown popup menu by the keys
  // (Home, Down to it, Enter); false when it has none.
  bool ChooseFromShownMenu(const std::wstring& text);

  // A dialog of the window's thread (a box, the save or print dialog) for
  // which is(dialog) holds, once it is shown; nullptr after 30 s.
  HWND WaitForDialog(const std::function<bool(HWND)>& is) const;
  // Waits until the window's thread has handled what was sent to it before.
  void WaitUntilIdle() const;

  // Closes the window and gives the program's exit code (-1 when it still runs after 30 s).
  int Close(CloseBy how);

  // Runs send (which sends messages to the window and may block in a box the
  // step opened) on a thread of its own; meanwhile finds the box that the
  // window's thread opens, reads it and presses its OK.
  std::optional<Box> Act(const std::function<void()>& send);

 private:
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  // Declared before the program, so let go after it: a program that hung is
  // ended before the probe frees its memory there (which would wait on it).
  std::unique_ptr<RemoteProbe> probe_;
  ChildProcess child_;
  std::chrono::milliseconds report_after_{0};
  HWND window_ = nullptr;
  DWORD thread_ = 0;
  std::string failure_;
};

// The window's caption as the design gives it, in UTF-16.
std::wstring WindowCaption();

// A window's text through WM_GETTEXT, which reaches another process's controls.
std::wstring TextOf(HWND hwnd);
// A window's first descendant of that window class (whose text is text, when
// given); nullptr when none.
HWND FindChild(HWND parent, const wchar_t* window_class,
               const std::optional<std::wstring>& text = std::nullopt);
// Whether a dialog is a message box (it has a message text).
bool IsMessageBox(HWND dialog);

// The message box open on a thread, if any: a dialog of the system's kind
// with a message text.
HWND FindBox(DWORD thread);
Box ReadBox(HWND box);
// Presses a dialog's button (IDOK, IDCANCEL, IDRETRY) as a click does.
void PressButton(HWND dialog, int id);

// The window with the keyboard focus among a thread's windows; nullptr when none.
HWND FocusOf(DWORD thread);

// A ListView of another process (and its header), read through a buffer in
// that process's memory, since its messages carry pointers.
//
//   RemoteList list(w.process().pid(), w.ListRows());
//   list.Column(ListViewColumn(ListColumnOf(EditField::nazv)))   // the names, top to bottom
//   list.HeaderFormat(1)   // HDF_SORTUP among its flags: sorted by the column, ascending
class RemoteList {
 public:
  RemoteList(DWORD pid, HWND list);
  ~RemoteList();
  RemoteList(const RemoteList&) = delete;
  RemoteList& operator=(const RemoteList&) = delete;

  HWND list() const { return list_; }
  HWND header() const;
  int Count() const;
  int Selected() const;  // the first selected item; -1 when none
  std::wstring Text(int item, int column) const;
  std::vector<std::wstring> Column(int column) const;
  std::wstring HeaderText(int column) const;
  int HeaderFormat(int column) const;
  // The column's format (LVCFMT_RIGHT...) and width.
  int ColumnFormat(int column) const;
  int ColumnWidth(int column) const;
  // An item's bounds in the list's client area, a column header's in the header's.
  RECT ItemRect(int item) const;
  RECT HeaderRect(int column) const;

 private:
  // bytes copied in, the message sent with the buffer's address, bytes copied out.
  LRESULT Send(HWND to, UINT msg, WPARAM wp, const void* in, std::size_t in_size, void* out,
               std::size_t out_size) const;

  HWND list_;
  HANDLE process_ = nullptr;
  char* buffer_ = nullptr;  // in the other process
};

// Waits for the top-level window of pid captioned caption; nullptr after timeout.
HWND FindWindowOf(DWORD pid, const wchar_t* caption, std::chrono::milliseconds timeout);

// The clipboard's Unicode text and its "HTML Format" data; empty where it holds none.
std::wstring ClipboardText();
std::string ClipboardHtml();
void EmptyTheClipboard();

}  // namespace diz::testing_support
