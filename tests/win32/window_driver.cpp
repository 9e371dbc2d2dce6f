#include "tests/win32/window_driver.h"

#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "handlers/form_design.h"
#include "platform/win32_text.h"
#include "text/cp1251.h"

namespace diz::testing_support {

namespace {

using namespace std::chrono_literals;
using win32::Control;

// WM_GETTEXT, which reaches another process's controls (GetWindowTextW does not).
std::wstring TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length)) {
    return L"";
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 10000, &copied);
  text.resize(copied);
  return text;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

struct Search {
  DWORD pid;
  const wchar_t* caption;  // nullptr: a box of the system's dialog class
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != s->pid || !IsWindowVisible(hwnd)) return TRUE;
  const bool match = s->caption ? TextOf(hwnd) == s->caption : ClassOf(hwnd) == L"#32770";
  if (match) s->found = hwnd;
  return match ? FALSE : TRUE;
}

BOOL CALLBACK MatchBox(HWND hwnd, LPARAM param) {
  if (ClassOf(hwnd) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(param) = hwnd;
  return FALSE;
}

}  // namespace

std::wstring WindowCaption() {
  return os::win32::Utf16(Cp1251ToUtf8(kMaindizForm.caption));
}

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
  HWND box = nullptr;
  EnumThreadWindows(thread, MatchBox, reinterpret_cast<LPARAM>(&box));
  return box;
}

Box ReadBox(HWND box) {
  Box b;
  b.caption = os::win32::Utf8(TextOf(box));
  // The message box's text is its static control 0xFFFF; its icon, when it
  // has one, a visible static control of the icon kind that holds one.
  b.text = os::win32::Utf8(TextOf(GetDlgItem(box, 0xFFFF)));
  EnumChildWindows(
      box,
      [](HWND child, LPARAM param) -> BOOL {
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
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
  thread_ = GetWindowThreadProcessId(window_, nullptr);
}

bool WindowDriver::WaitForReport() {
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (Text(Control::Memo1) == "Memo1" || Text(Control::Memo1).empty()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(2ms);
  }
  report_after_ = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started_);
  return true;
}

HWND WindowDriver::Item(Control c) const {
  return GetDlgItem(window_, win32::ControlId(c));
}

std::string WindowDriver::Text(Control c) const {
  return os::win32::Utf8(TextOf(Item(c)));
}

std::vector<std::string> WindowDriver::Lines() const {
  const std::string memo = Text(Control::Memo1);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = memo.find("\r\n", start);
    lines.push_back(memo.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

std::string WindowDriver::Line(int n) const {
  const std::vector<std::string> lines = Lines();
  return n >= 1 && n <= static_cast<int>(lines.size()) ? lines[n - 1] : "";
}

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
      SendMessageTimeoutW(GetDlgItem(open, IDOK), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
      break;
    }
    if (done) break;
    std::this_thread::sleep_for(5ms);
  }
  sender.join();
  return box;
}

std::optional<Box> WindowDriver::Type(Control c, const std::wstring& text) {
  const HWND edit = Item(c);
  return Act([this, edit, text] {
    // The window's input joined for a moment, to give the control the focus
    // as a click would (and take it from the one before, which may correct itself).
    const DWORD self = GetCurrentThreadId();
    if (AttachThreadInput(self, thread_, TRUE)) {
      SetFocus(edit);
      AttachThreadInput(self, thread_, FALSE);
    }
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (text.empty()) SendMessageW(edit, WM_CLEAR, 0, 0);
    for (wchar_t ch : text) SendMessageW(edit, WM_CHAR, ch, 1);
  });
}

std::optional<Box> WindowDriver::SetText(Control c, const std::wstring& text) {
  const HWND edit = Item(c);
  return Act(
      [edit, text] { SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); });
}

std::optional<Box> WindowDriver::Paste(Control c, const std::wstring& text) {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      std::memcpy(GlobalLock(memory), text.c_str(), bytes);
      GlobalUnlock(memory);
      SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
  }
  const HWND edit = Item(c);
  return Act([edit] {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_PASTE, 0, 0);
  });
}

std::optional<Box> WindowDriver::Click(Control c) {
  const HWND button = Item(c);
  return Act([this, button] {
    // A click gives the button the focus first, as the mouse does.
    const DWORD self = GetCurrentThreadId();
    if (AttachThreadInput(self, thread_, TRUE)) {
      SetFocus(button);
      AttachThreadInput(self, thread_, FALSE);
    }
    SendMessageW(button, BM_CLICK, 0, 0);
  });
}

std::optional<Box> WindowDriver::Arrow(Control spin, bool up) {
  const HWND updown = GetDlgItem(window_, win32::UpDownId(spin));
  RECT r{};
  GetClientRect(updown, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
  return Act([updown, at] {
    SendMessageW(updown, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(updown, WM_LBUTTONUP, 0, at);
  });
}

int WindowDriver::Close(CloseBy how) {
  switch (how) {
    case CloseBy::kButton:
      Click(Control::BitBtn1);
      break;
    case CloseBy::kAltC:
      // The access key as the keyboard gives it: a system character in the
      // window's queue, which its dialog navigation turns into the button's click.
      PostMessageW(Item(Control::Memo1), WM_SYSCHAR, L'c', 1 << 29);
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

}  // namespace diz::testing_support
