/*
 * Drives a program running in another process from a test: it starts the program, finds its main
 * window by process id and caption, then works it through window messages and real keyboard input.
 * Actions that may raise a message box go through Act, which sends from a second thread while the
 * test's thread reads the box and answers it. Windows of the other process are polled for under a
 * deadline. Data that a message passes by pointer travels through memory allocated in the program,
 * and menu contents, key counts and regional settings through a DLL loaded there, which
 * WindowDriver brings in at its first use.
 */
#include "tests/win32/window_driver.h"

#include <commctrl.h>
#include <psapi.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <thread>

#include "handlers/form_design.h"
// (the rest)
#include "handlers/catalogue_list.h"
#include "platform/win32_text.h"
#include "text/cp1251.h"
#include "win32/controls.h"

namespace diz::testing_support {

namespace {

using namespace std::chrono_literals;

// A failed call leaves the zeroed buffer as it was, so the class then reads as an empty string and
// matches nothing.
std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// Why the probe is not in a program that started no thread of the probe's.
constexpr char kProbeNotTaken[] = "the program started no thread of the probe's within 30 s";

// CreateRemoteThread, given up after 30 s (nullptr then). Under Wine it
// waits for a thread of the program to start the new one; a program whose
// threads hung or ended (now and then Wine's own heap in the program is found
// corrupt, and glibc aborts the thread) starts none, and the call would wait
// for ever. The waiting call keeps its own handle of the process and returns
// once the process is ended.
HANDLE StartRemoteThread(HANDLE process, LPTHREAD_START_ROUTINE start, void* arg) {
  // Shared by the caller and the detached thread: whichever lets go last closes both handles, so a
  // call that returns after the 30 s still finds them valid. The thread's handle is not closed
  // here; it passes to the caller, who closes it.
  struct Call {
    HANDLE process = nullptr;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<HANDLE> thread = nullptr;
    ~Call() {
      if (process) CloseHandle(process);
      if (done) CloseHandle(done);
    }
  };
  auto call = std::make_shared<Call>();
  // A duplicate of the handle, since the caller may close its own while the call is still waiting.
  if (!call->done || !DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(),
                                      &call->process, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  // Detached, as a join would wait as long as the call does. The lambda holds the shared pointer
  // by value, which keeps the structure alive after the caller has given up.
  std::thread([call, start, arg] {
    call->thread = CreateRemoteThread(call->process, nullptr, 0, start, arg, 0, nullptr);
    // Set after the result is stored, and also when the call failed, so that a failure comes back
    // at once as nullptr instead of after the full wait.
    SetEvent(call->done);
  }).detach();
  if (WaitForSingleObject(call->done, 30000) != WAIT_OBJECT_0) return nullptr;
  return call->thread;
}

// What MatchWindow looks for and where it leaves its answer. The caption is borrowed and must
// outlive the enumeration; found stays null when nothing matches.
struct Search {
  DWORD pid;
  const wchar_t* caption;
  HWND found;
};

// TRUE goes on to the next window, FALSE stops at the first match. The caption is compared last
// because reading it sends a message to the window, which is then spared for other programs'
// windows and hidden ones.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != s->pid || !IsWindowVisible(hwnd) || TextOf(hwnd) != s->caption) return TRUE;
  s->found = hwnd;
  return FALSE;
}

// The visible dialogs of a thread.
std::vector<HWND> DialogsOf(DWORD thread) {
  std::vector<HWND> dialogs;
  EnumThreadWindows(
      thread,
      [](HWND hwnd, LPARAM param) -> BOOL {
        // #32770 is the system's window class for dialogs, message boxes included; IsMessageBox
        // tells the two apart.
        if (ClassOf(hwnd) == L"#32770" && IsWindowVisible(hwnd)) {
          reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

// One process at a time can have the clipboard open, so a refusal is tried again: 500 times 10 ms,
// about 5 s. After true the caller must close the clipboard.
bool OpenClipboardSoon() {
  for (int i = 0; i < 500; ++i) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

bool IsMessageBox(HWND dialog) {
  return GetDlgItem(dialog, 0xFFFF) != nullptr;
}

std::wstring WindowCaption() {
  return os::win32::Utf16(Cp1251ToUtf8(kMaindizForm.caption));
}

// Asks by message, since GetWindowText does not fetch the text of a control in another process. A
// window that does not answer in time gives an empty string, the same as one without text.
std::wstring TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length)) {
    return L"";
  }
  // One character more for the terminating null: a length of 5 gives a buffer of 6, WM_GETTEXT
  // reports 5 copied, and the resize drops the rest. If this second message times out, copied is
  // still 0 and the text comes out empty.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 10000, &copied);
  text.resize(copied);
  return text;
}

// Returns the first descendant that fits, at whatever depth, or null. The class is compared
// without regard to case, the text exactly; without a text, the class alone decides.
HWND FindChild(HWND parent, const wchar_t* window_class, const std::optional<std::wstring>& text) {
  struct Wanted {
    const wchar_t* window_class;
    const std::optional<std::wstring>& text;
    HWND found;
  } wanted{window_class, text, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM param) -> BOOL {
        auto* w = reinterpret_cast<Wanted*>(param);
        if (lstrcmpiW(ClassOf(child).c_str(), w->window_class) != 0 ||
            (w->text && TextOf(child) != *w->text)) {
          return TRUE;
        }
        w->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&wanted));
  return wanted.found;
}

// The windows are searched before the clock is read, so a timeout of 0 ms still means one full
// look; the tests use that to check that a window is absent.
HWND FindWindowOf(DWORD pid, const wchar_t* caption, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Search s{pid, caption, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
    if (s.found || std::chrono::steady_clock::now() >= end) return s.found;
    std::this_thread::sleep_for(20ms);
  }
}

HWND FindBox(DWORD thread) {
  for (HWND dialog : DialogsOf(thread)) {
    if (IsMessageBox(dialog)) return dialog;
  }
  return nullptr;
}

Box ReadBox(HWND box) {
  Box b;
  b.caption = os::win32::Utf8(TextOf(box));
  // The message box's text is its static control 0xFFFF; its icon, when it
  // has one, a visible static control of the icon kind that holds one.
  b.text = os::win32::Utf8(TextOf(GetDlgItem(box, 0xFFFF)));
  // The callback writes has_icon only to make it true; without a matching control the value that
  // Box started with stands.
  EnumChildWindows(
      box,
      [](HWND child, LPARAM param) -> BOOL {
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        // The kind of a static control is a number in the low bits of its style, so the other
        // style bits are masked off before the comparison.
        if (ClassOf(child) == L"Static" && (style & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0) {
          *reinterpret_cast<bool*>(param) = true;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&b.has_icon));
  return b;
}

// BM_CLICK makes the button notify its dialog as a mouse click would. The result is dropped, so a
// caller learns whether the press worked from what happens next, such as the process ending.
void PressButton(HWND dialog, int id) {
  SendMessageTimeoutW(GetDlgItem(dialog, id), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
}

// Failures are noted in failure_ rather than thrown, and the first one ends the setup; window_ and
// thread_ are usable only when both steps succeeded.
WindowDriver::WindowDriver(const std::string& exe, const std::vector<std::string>& args,
                           const std::string& cwd)
    : child_(exe, args, cwd) {
  if (!child_.start_failure().empty()) {
    failure_ = child_.start_failure();
    return;
  }
  window_ = FindWindowOf(child_.pid(), WindowCaption().c_str(), 30s);
  if (!window_) {
    failure_ = "no window captioned with the program's caption within 30 s";
    return;
  }
  // The thread that owns the window. Dialogs, menus, focus and key counts are all looked up by it,
  // so they are found only while they belong to this same thread.
  thread_ = GetWindowThreadProcessId(window_, nullptr);
}

// The memo showing its own name, or nothing, counts as not yet filled. The short 2 ms pause keeps
// report_after_, the time from started_ to the first other text, close to the real moment; on a
// time-out it is left unchanged.
bool WindowDriver::WaitForReport() {
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (Text("Memo1") == "Memo1" || Text("Memo1").empty()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(2ms);
  }
  report_after_ = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started_);
  return true;
}

HWND WindowDriver::Item(std::string_view name) const {
  return GetDlgItem(window_, win32::ControlId(name));
}

std::string WindowDriver::Text(std::string_view name) const {
  return os::win32::Utf8(TextOf(Item(name)));
}

// Splits at each CR LF and keeps empty lines: "a\r\n" gives "a" and "", and an empty memo gives
// one empty line. In the last pass end is npos, and substr cuts the oversized count to what
// remains.
std::vector<std::string> WindowDriver::Lines() const {
  const std::string memo = Text("Memo1");
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = memo.find("\r\n", start);
    lines.push_back(memo.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

// Lines are numbered from 1, so Line(1) is lines[0]; a number outside the memo gives an empty
// string.
std::string WindowDriver::Line(int n) const {
  const std::vector<std::string> lines = Lines();
  return n >= 1 && n <= static_cast<int>(lines.size()) ? lines[n - 1] : "";
}

// A message sent to the program does not return while its handler shows a modal box, so the send
// runs on its own thread and this one watches for the box. The first box is read, answered with OK
// and returned; nullopt means that none was seen before the send finished or 30 s passed.
std::optional<Box> WindowDriver::Act(const std::function<void()>& send) {
  std::atomic<bool> done = false;
  std::thread sender([&] {
    send();
    done = true;
  });
  std::optional<Box> box;
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < end) {
    if (HWND open = FindBox(thread_)) {
      box = ReadBox(open);
      PressButton(open, IDOK);
      break;
    }
    if (done) break;
    std::this_thread::sleep_for(5ms);
  }
  // The sender uses done and send by reference, so it has to finish before this function returns.
  // Pressing OK above is what lets a send held up by a box come to its end.
  sender.join();
  return box;
}

// The window's input joined for a moment, to give the control the focus as a
// click would (and take it from the one before, which may correct itself).
std::optional<Box> WindowDriver::Focus(std::string_view name) {
  return FocusOn(Item(name));
}

// SetFocus works only on windows that share the calling thread's input, hence the attachment. It
// is made inside the lambda because Act runs that on the sender thread, whose id is the one
// needed. A box raised by the control that loses the focus is returned.
std::optional<Box> WindowDriver::FocusOn(HWND control) {
  return Act([this, control] {
    const DWORD self = GetCurrentThreadId();
    if (AttachThreadInput(self, thread_, TRUE)) {
      SetFocus(control);
      AttachThreadInput(self, thread_, FALSE);
    }
  });
}

std::optional<Box> WindowDriver::Type(std::string_view name, const std::wstring& text) {
  return TypeInto(Item(name), text);
}

// Two steps may each raise a box: the change of focus and the typing. Both are answered, and the
// earlier one is returned if there was one.
std::optional<Box> WindowDriver::TypeInto(HWND edit, const std::wstring& text) {
  std::optional<Box> box = FocusOn(edit);
  std::optional<Box> typed = Act([edit, text] {
    // Selects the whole text so that the first character replaces it: typing "5" over "100" leaves
    // "5". An empty text sends no character, so the selection is cleared explicitly.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (text.empty()) SendMessageW(edit, WM_CLEAR, 0, 0);
    for (wchar_t ch : text) SendMessageW(edit, WM_CHAR, ch, 1);
  });
  return box ? box : typed;
}

// Replaces the text in one message, without moving the focus or sending characters, unlike Type.
std::optional<Box> WindowDriver::SetText(std::string_view name, const std::wstring& text) {
  const HWND edit = Item(name);
  return Act(
      [edit, text] { SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); });
}

std::optional<Box> WindowDriver::Paste(std::string_view name, const std::wstring& text) {
  if (OpenClipboardSoon()) {
    EmptyClipboard();
    // Counts the terminating null that CF_UNICODETEXT requires: "5" takes two characters, 4 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      std::memcpy(GlobalLock(memory), text.c_str(), bytes);
      GlobalUnlock(memory);
      // From here the system owns the memory, so it is not freed.
      SetClipboardData(CF_UNICODETEXT, memory);
    }
    // Closed before WM_PASTE goes out, since the edit control has to open the clipboard itself.
    CloseClipboard();
  }
  std::optional<Box> box = Focus(name);
  const HWND edit = Item(name);
  std::optional<Box> pasted = Act([edit] {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_PASTE, 0, 0);
  });
  return box ? box : pasted;
}

std::optional<Box> WindowDriver::Click(std::string_view name) {
  std::optional<Box> box = Focus(name);  // a click gives the button the focus first
  const HWND button = Item(name);
  std::optional<Box> clicked = Act([button] { SendMessageW(button, BM_CLICK, 0, 0); });
  return box ? box : clicked;
}

// The messages go straight to the control's window procedure, past the program's message loop, so
// accelerators and dialog navigation do not see them; Press is the way to reach those.
std::optional<Box> WindowDriver::Key(std::string_view name, WORD key) {
  std::optional<Box> box = Focus(name);
  const HWND control = Item(name);
  std::optional<Box> pressed = Act([control, key] {
    SendMessageW(control, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark a key that was down and is now being released, as in a real key-up
    // message.
    SendMessageW(control, WM_KEYUP, key, 1 | (3u << 30));
  });
  return box ? box : pressed;
}

// The named control must have a chooser in the form's design, since that gives the id of its
// up-down control.
std::optional<Box> WindowDriver::Arrow(std::string_view spin, bool up) {
  const FormControl& design = kMaindizForm.Control(spin);
  const HWND updown = GetDlgItem(window_, win32::UpDownId(*design.chooser));
  RECT r{};
  GetClientRect(updown, &r);
  // The two arrows share the height: with 20 pixels the upper one is clicked at 5 and the lower
  // one at 15, the middle of each half.
  const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
  return Act([updown, at] {
    SendMessageW(updown, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(updown, WM_LBUTTONUP, 0, at);
  });
}

// The point is in the control's own client coordinates. The focus is not set first, as Click does.
std::optional<Box> WindowDriver::ClickAt(HWND control, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  return Act([control, where] {
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageW(control, WM_LBUTTONUP, 0, where);
  });
}

std::optional<Box> WindowDriver::DoubleClickAt(HWND control, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  return Act([control, where] {
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageW(control, WM_LBUTTONUP, 0, where);
    // Windows reports the second press of a double click as this message in place of a
    // button-down. Messages sent directly are not paired by the system, so the full sequence is
    // spelled out.
    SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    SendMessageW(control, WM_LBUTTONUP, 0, where);
  });
}

// Real keyboard input, so it reaches whatever has the foreground and passes through the program's
// message loop. The keys are held together: {VK_CONTROL, 'C'} gives Ctrl down, C down, C up, Ctrl
// up. False means the window did not come to the front, the input could not be sent, or the keys
// were not all taken in time.
bool WindowDriver::Press(const std::vector<WORD>& keys) {
  if (keys.empty()) return true;
  // The window, or a menu or dialog of its thread, in front.
  const auto in_front = [this] {
    return GetWindowThreadProcessId(GetForegroundWindow(), nullptr) == thread_;
  };
  // Skipped when a window of the thread is in front already, so that an open menu or dialog keeps
  // its place. The wait after it lasts about 5 s.
  if (!in_front()) SetForegroundWindow(window_);
  for (int i = 0; i < 500 && !in_front(); ++i) std::this_thread::sleep_for(10ms);
  if (!in_front()) return false;
  std::vector<INPUT> inputs;
  auto add = [&inputs](WORD key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    // The keys of the block beside the number pad, not the pad's own.
    const bool extended = (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT ||
                          key == VK_DELETE || key == VK_APPS;
    // Without the extended flag the arrows, Home, End and their neighbours would arrive as keys of
    // the number pad.
    input.ki.dwFlags = flags | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    inputs.push_back(input);
  };
  for (WORD key : keys) add(key, 0);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) add(*key, KEYEVENTF_KEYUP);
  // The keys counted as the thread takes them: once their number is in, it
  // has taken them all, and handled them before it takes the next message.
  RemoteProbe& counter = probe();
  if (!counter.CountKeys(thread_)) return false;
  // Read before the input is sent, so that earlier keys do not count. One count is awaited per
  // key, although each gives a down and an up: with 7 taken before and two keys pressed, the wait
  // is for 9.
  const long before = counter.KeysTaken();
  if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
    return false;
  }
  const long wanted = before + static_cast<long>(keys.size());
  for (int i = 0; i < 3000 && counter.KeysTaken() < wanted; ++i) std::this_thread::sleep_for(10ms);
  // The count says that the last key was taken from the queue; this waits until its handling is
  // over.
  WaitUntilIdle();
  return counter.KeysTaken() >= wanted;
}

// One look without waiting: null while the list is not open, so callers who have just opened it
// must allow for that.
HWND WindowDriver::ListWindow() const {
  return FindWindowOf(child_.pid(), os::win32::Utf16(Cp1251ToUtf8(kListTitle)).c_str(), 0ms);
}

HWND WindowDriver::ListFilter() const {
  return GetDlgItem(ListWindow(), win32::kListFilterId);
}

HWND WindowDriver::ListRows() const {
  return GetDlgItem(ListWindow(), win32::kListViewId);
}

// Found by window class, where FindWindowOf goes by caption.
HWND WindowDriver::ExplanationWindow() const {
  struct Search {
    DWORD pid;
    HWND found;
  } search{child_.pid(), nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid != s->pid || !IsWindowVisible(hwnd) ||
            ClassOf(hwnd) != win32::kExplanationWindowClass) {
          return TRUE;
        }
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WindowDriver::ExplanationText() const {
  return GetDlgItem(ExplanationWindow(), win32::kExplanationTextId);
}

// Names the focus in the tests' terms: the design name for a control of the main window, fixed
// names for the list and the explanation, otherwise the window class. No focus gives an empty
// string.
std::string WindowDriver::FocusName() const {
  const HWND focus = FocusOf(thread_);
  if (!focus) return "";
  // Control ids are meaningful only within their parent, so the id is looked up in the design just
  // for direct children of the main window.
  if (GetParent(focus) == window_) {
    if (const FormControl* c = win32::DesignRowOf(GetDlgCtrlID(focus))) return std::string(c->name);
  }
  const HWND list = ListWindow();
  if (list && focus == GetDlgItem(list, win32::kListFilterId)) return "ListFilter";
  if (list && focus == GetDlgItem(list, win32::kListViewId)) return "ListRows";
  // The focus is known to be non-null here, so an explanation that is not open, which gives null,
  // cannot match.
  if (focus == ExplanationText()) return "Explanation";
  return os::win32::Utf8(ClassOf(focus));
}

// Made at the first request and kept for the driver's life, so a run that never asks for it has no
// DLL loaded into its program. Setup failures stay in the probe, whose calls then report failure.
RemoteProbe& WindowDriver::probe() {
  if (!probe_) probe_ = std::make_unique<RemoteProbe>(child_.pid());
  return *probe_;
}

HWND WindowDriver::WaitForMenu() const {
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < end) {
    HWND shown = nullptr;
    EnumThreadWindows(
        thread_,
        [](HWND hwnd, LPARAM param) -> BOOL {
          // #32768 is the system's window class for popup menus.
          if (ClassOf(hwnd) != L"#32768" || !IsWindowVisible(hwnd)) return TRUE;
          *reinterpret_cast<HWND*>(param) = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&shown));
    if (shown) return shown;
    std::this_thread::sleep_for(10ms);
  }
  return nullptr;
}

std::vector<MenuEntry> WindowDriver::ShownMenu() {
  const HWND shown = WaitForMenu();
  if (!shown) return {};
  DWORD_PTR menu = 0;
  // The menu's window tells which menu it shows; the entries are then read inside the program by
  // the probe. Without an answer the handle stays 0.
  SendMessageTimeoutW(shown, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 10000, &menu);
  return probe().Menu(reinterpret_cast<HMENU>(menu));
}

// Walks the menu as a user would: for Save in "Open, separator, Save" the keys are Home, Down,
// Return. The text is compared without its shortcut, which Menu splits off. If no entry fits, no
// key is pressed and the menu stays open.
bool WindowDriver::ChooseFromShownMenu(const std::wstring& text) {
  const std::vector<MenuEntry> entries = ShownMenu();
  // The keys of a menu pass over its separators only.
  std::vector<WORD> keys = {VK_HOME};
  for (const MenuEntry& entry : entries) {
    if (entry.separator) continue;
    if (entry.text == text) {
      keys.push_back(VK_RETURN);
      // One Press for each key, so that it is released before the next; a single call would hold
      // them all down together.
      for (WORD key : keys) {
        if (!Press({key})) return false;
      }
      return true;
    }
    keys.push_back(VK_DOWN);
  }
  return false;
}

HWND WindowDriver::WaitForDialog(const std::function<bool(HWND)>& is) const {
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < end) {
    for (HWND dialog : DialogsOf(thread_)) {
      if (is(dialog)) return dialog;
    }
    std::this_thread::sleep_for(20ms);
  }
  return nullptr;
}

// WM_NULL does nothing, but its answer comes only when the window's thread is free to take a sent
// message, so the handler that was running is finished. Posted messages may still be queued, as
// sent ones go ahead of them.
void WindowDriver::WaitUntilIdle() const {
  SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 30000, nullptr);
}

// The button goes through Click, which answers a box with OK; the other ways are posted and return
// at once, leaving a box for the test to handle. The exit code comes from waiting up to 30 s for
// the process.
int WindowDriver::Close(CloseBy how) {
  switch (how) {
    case CloseBy::kButton:
      Click("BitBtn1");
      break;
    // Bit 29 says that Alt was held, which makes this an access key and not plain typing.
    case CloseBy::kAltC:
      // The access key as the keyboard gives it: a system character in the
      // window's queue, which its dialog navigation turns into the button's click.
      PostMessageW(Item("Memo1"), WM_SYSCHAR, L'c', 1 << 29);
      break;
    case CloseBy::kCloseBox:
      PostMessageW(window_, WM_CLOSE, 0, 0);
      break;
    case CloseBy::kSystemMenu:  // also what Alt+F4 sends
      PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
  return child_.Wait(30s);
}

// GetFocus sees only the calling thread's own input, so the other thread is asked about by id. The
// call fails unless cbSize is filled in.
HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

namespace {
// Room for the largest exchange: 256 characters take 512 bytes, which with the structure before
// them fits well within this. Raising kRemoteChars means checking this size too.
constexpr std::size_t kRemoteBytes = 4096;
constexpr int kRemoteChars = 256;  // a text's room, after the structure
}  // namespace

// The list's own messages are not carried across processes with the data they point to, so their
// structures need memory that is valid in the program. If the process cannot be opened or the
// memory reserved, Send returns 0 and the readers give their empty values.
RemoteList::RemoteList(DWORD pid, HWND list)
    : list_(list),
      process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid)) {
  if (process_) {
    buffer_ = static_cast<char*>(
        VirtualAllocEx(process_, nullptr, kRemoteBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  }
}

RemoteList::~RemoteList() {
  if (buffer_) VirtualFreeEx(process_, buffer_, 0, MEM_RELEASE);
  if (process_) CloseHandle(process_);
}

// Copies the structure into the program, sends the message with its address there, then copies the
// answer back. There is one buffer per RemoteList, and each call overwrites it, so calls must not
// overlap.
LRESULT RemoteList::Send(HWND to, UINT msg, WPARAM wp, const void* in, std::size_t in_size,
                         void* out, std::size_t out_size) const {
  if (!buffer_) return 0;
  WriteProcessMemory(process_, buffer_, in, in_size, nullptr);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(to, msg, wp, reinterpret_cast<LPARAM>(buffer_), SMTO_ABORTIFHUNG, 10000,
                      &result);
  if (out) ReadProcessMemory(process_, buffer_, out, out_size, nullptr);
  return static_cast<LRESULT>(result);
}

// No pointer is involved, so a plain message does; window handles are valid in every process.
HWND RemoteList::header() const {
  return reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
}

int RemoteList::Count() const {
  return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

// The search starts before the first row, and -1 comes back when none is selected.
int RemoteList::Selected() const {
  return static_cast<int>(
      SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

std::wstring RemoteList::Text(int item, int column) const {
  struct {
    LVITEMW item;
    wchar_t text[kRemoteChars];
  } data{};
  data.item.iSubItem = column;
  data.item.cchTextMax = kRemoteChars;
  // The address the list writes to must be one in the program, so it is worked out from the remote
  // buffer and the text's offset, not from the local structure. The text then returns with the
  // rest of data.
  data.item.pszText = reinterpret_cast<wchar_t*>(buffer_ + offsetof(decltype(data), text));
  Send(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), &data, sizeof data, &data, sizeof data);
  // Keeps the string terminated even if the text filled its whole room.
  data.text[kRemoteChars - 1] = L'\0';
  return data.text;
}

std::vector<std::wstring> RemoteList::Column(int column) const {
  std::vector<std::wstring> texts;
  for (int item = 0, n = Count(); item < n; ++item) texts.push_back(Text(item, column));
  return texts;
}

std::wstring RemoteList::HeaderText(int column) const {
  struct {
    HDITEMW item;
    wchar_t text[kRemoteChars];
  } data{};
  // The header fills in just the fields named in the mask, so without this no text would come
  // back.
  data.item.mask = HDI_TEXT;
  data.item.cchTextMax = kRemoteChars;
  data.item.pszText = reinterpret_cast<wchar_t*>(buffer_ + offsetof(decltype(data), text));
  Send(header(), HDM_GETITEMW, static_cast<WPARAM>(column), &data, sizeof data, &data, sizeof data);
  data.text[kRemoteChars - 1] = L'\0';
  return data.text;
}

int RemoteList::HeaderFormat(int column) const {
  HDITEMW item{};
  item.mask = HDI_FORMAT;
  Send(header(), HDM_GETITEMW, static_cast<WPARAM>(column), &item, sizeof item, &item, sizeof item);
  return item.fmt;
}

// Asks the list for the column's format, where HeaderFormat asks the header; the two can be
// compared to see that title and cells are aligned alike.
int RemoteList::ColumnFormat(int column) const {
  LVCOLUMNW format{};
  format.mask = LVCF_FMT;
  Send(list_, LVM_GETCOLUMNW, static_cast<WPARAM>(column), &format, sizeof format, &format,
       sizeof format);
  return format.fmt;
}

int RemoteList::ColumnWidth(int column) const {
  return static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

RECT RemoteList::ItemRect(int item) const {
  // The message reads the wanted part of the row from the left field, here the whole row, and then
  // overwrites the rectangle with the answer, in the list's client coordinates.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  Send(list_, LVM_GETITEMRECT, static_cast<WPARAM>(item), &r, sizeof r, &r, sizeof r);
  return r;
}

// In the header's client coordinates, so a click on the result goes to header() and not to the
// list.
RECT RemoteList::HeaderRect(int column) const {
  RECT r{};
  Send(header(), HDM_GETITEMRECT, static_cast<WPARAM>(column), &r, sizeof r, &r, sizeof r);
  return r;
}

// Loads the same DLL here and in the program. The local copy tells where its functions and
// variables lie, the remote one does the work. The remote buffer carries the DLL's path first and
// later the data of each Call. Any step that fails leaves its reason in failure_.
RemoteProbe::RemoteProbe(DWORD pid)
    : process_(OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                               PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                           FALSE, pid)) {
  // The probe beside the test program.
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  // Cuts after the last separator: "C:\t\a.exe" becomes "C:\t\window_probe.dll".
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"window_probe.dll";
  local_ = LoadLibraryW(path.c_str());
  if (process_) {
    buffer_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, sizeof(ProbeMenu),
                                                MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  }
  if (!local_ || !buffer_) {
    failure_ = "no probe, or no room for it in the program";
    return;
  }
  // Loaded there by a thread of the program's that runs LoadLibraryW, whose
  // address is the same in every process.
  const std::size_t bytes = (path.size() + 1) * sizeof(wchar_t);
  WriteProcessMemory(process_, buffer_, path.c_str(), bytes, nullptr);
  const auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
  HANDLE thread = StartRemoteThread(process_, load, buffer_);
  if (!thread) {
    failure_ = kProbeNotTaken;
    return;
  }
  // The loading must be over before the program's modules are listed below.
  WaitForSingleObject(thread, 30000);
  CloseHandle(thread);
  HMODULE modules[512];
  DWORD needed = 0;
  // The module's address is looked up in the list because a thread's exit code has 32 bits and
  // cannot carry a 64-bit address. needed may tell of more modules than the array holds, hence the
  // second limit in the loop.
  if (EnumProcessModulesEx(process_, modules, sizeof modules, &needed, LIST_MODULES_ALL)) {
    for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 512; ++i) {
      wchar_t name[MAX_PATH] = {};
      GetModuleBaseNameW(process_, modules[i], name, MAX_PATH);
      if (lstrcmpiW(name, L"window_probe.dll") == 0)
        remote_ = reinterpret_cast<std::uintptr_t>(modules[i]);
    }
  }
  if (!remote_) failure_ = "the probe did not load into the program";
}

RemoteProbe::~RemoteProbe() {
  // Removed before the DLL is freed, since the hook's procedure lies in it.
  if (hook_) UnhookWindowsHookEx(hook_);
  // (A program that started no thread of the probe's would not free it either.)
  if (buffer_ && failure_ != kProbeNotTaken) VirtualFreeEx(process_, buffer_, 0, MEM_RELEASE);
  if (process_) CloseHandle(process_);
  if (local_) FreeLibrary(local_);
}

// A name lies equally far from the base in both copies: at 0x1250 with a local base of 0x1000, it
// is at 0x5250 when the remote base is 0x5000. 0 means that the DLL is not loaded there or has no
// such name.
std::uintptr_t RemoteProbe::There(const char* name) const {
  const auto here = reinterpret_cast<std::uintptr_t>(GetProcAddress(local_, name));
  if (!remote_ || !here) return 0;
  return remote_ + (here - reinterpret_cast<std::uintptr_t>(local_));
}

bool RemoteProbe::CountKeys(DWORD thread) {
  // Set once and then kept, whichever thread a later call names. It waits for the remote copy
  // because KeysTaken reads the count from that one's memory.
  if (!hook_ && remote_) {
    hook_ = SetWindowsHookExW(WH_GETMESSAGE,
                              reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(
                                  GetProcAddress(local_, kProbeMessageHook))),
                              local_, thread);
  }
  return hook_ != nullptr;
}

// Read straight from the program's memory without starting a thread, which makes it cheap enough
// for Press to poll. -1 means that it could not be read.
long RemoteProbe::KeysTaken() const {
  LONG taken = -1;
  if (const std::uintptr_t there = There(kProbeKeysTaken)) {
    ReadProcessMemory(process_, reinterpret_cast<const void*>(there), &taken, sizeof taken,
                      nullptr);
  }
  return taken;
}

// Runs one of the DLL's functions on a new thread in the program, with the remote buffer as its
// argument. The data in io goes there and back, and its size must not exceed the buffer's, that of
// a ProbeMenu. An exit code of 0 is success.
bool RemoteProbe::Call(const char* function, void* io, std::size_t size) const {
  const std::uintptr_t there = There(function);
  if (!there) return false;
  if (io) WriteProcessMemory(process_, buffer_, io, size, nullptr);
  HANDLE thread =
      StartRemoteThread(process_, reinterpret_cast<LPTHREAD_START_ROUTINE>(there), buffer_);
  if (!thread) return false;
  // Starts as a failure, so a function still running after 30 s gives false.
  DWORD code = 1;
  if (WaitForSingleObject(thread, 30000) == WAIT_OBJECT_0) GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  if (io) ReadProcessMemory(process_, buffer_, io, size, nullptr);
  return code == 0;
}

std::vector<MenuEntry> RemoteProbe::Menu(HMENU menu) const {
  auto io = std::make_unique<ProbeMenu>();
  io->menu = reinterpret_cast<std::uintptr_t>(menu);
  std::vector<MenuEntry> entries;
  if (!Call(kProbeReadMenu, io.get(), sizeof(ProbeMenu))) return entries;
  for (int i = 0; i < io->count; ++i) {
    const ProbeMenuItem& item = io->items[i];
    MenuEntry entry;
    entry.text = item.text;
    // Windows menus keep the shortcut after a tab: "Copy\tCtrl+C" gives the text "Copy" and the
    // keys "Ctrl+C". The keys are taken first, as the resize cuts them off.
    if (const std::size_t tab = entry.text.find(L'\t'); tab != std::wstring::npos) {
      entry.keys = entry.text.substr(tab + 1);
      entry.text.resize(tab);
    }
    entry.grayed = item.state & MFS_GRAYED;
    entry.separator = item.type & MFT_SEPARATOR;
    entry.id = item.id;
    // The handle travels as a number; it can be given to Menu again to read the submenu.
    entry.submenu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.submenu));
    entries.push_back(entry);
  }
  return entries;
}

bool RemoteProbe::TakeRegionalSettings() const {
  return Call(kProbeTakeRegionalSettings, nullptr, 0);
}

// The memory belongs to the clipboard, so the text is copied out before it is unlocked and closed.
// An empty result can also mean that the clipboard could not be opened.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboardSoon()) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

std::string ClipboardHtml() {
  std::string html;
  if (!OpenClipboardSoon()) return html;
  // Registering the name gives the same format number to every program that uses it. The data is
  // bytes, not wide characters, and is returned whole, with the header that the format puts before
  // the markup.
  if (HANDLE data = GetClipboardData(RegisterClipboardFormatW(L"HTML Format"))) {
    html = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return html;
}

void EmptyTheClipboard() {
  if (!OpenClipboardSoon()) return;
  EmptyClipboard();
  CloseClipboard();
}

}  // namespace diz::testing_support
