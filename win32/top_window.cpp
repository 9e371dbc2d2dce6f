/*
 * Ties each window to its C++ object through the window's user data, set at WM_NCCREATE and
 * cleared at WM_NCDESTROY. In between, WindowProc passes messages to Shared, which deals with the
 * common ones and hands the rest to the derived Handle. The end of the window resets hwnd_, focus_
 * and closing_, so the same object can create another. DestroyTop sets closing_ so that WM_DESTROY
 * does not call close_ for a destruction already asked for.
 */
#include "win32/top_window.h"

#include <utility>

#include "win32/form_resources.h"

namespace diz::win32 {

TopWindow::~TopWindow() {
  if (hwnd_) {
    // Not destroyed by the window's own destructor: no more messages reach the object.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (font_) DeleteObject(font_);
}

HWND TopWindow::CreateTop(const WindowClass& window_class, const std::wstring& caption, DWORD style,
                          const Place& place, HWND owner) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = window_class.name;
  if (window_class.icon_resource) {
    wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(window_class.icon_resource));
  }
  // A class that is already registered counts as success, so later windows can share it.
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  // The result is not needed: WM_NCCREATE sets hwnd_ during this call, and WM_NCDESTROY clears it
  // again if creation fails after that.
  CreateWindowExW(WS_EX_CONTROLPARENT, window_class.name, caption.c_str(), style, place.left,
                  place.top, place.width, place.height, owner, nullptr, instance_, this);
  return hwnd_;
}

Place TopWindow::BesideOwner(int offset, int width, int height) {
  RECT at{};
  GetWindowRect(owner_, &at);
  const int dpi = static_cast<int>(GetDpiForWindow(owner_));
  dpi_ = dpi > 0 ? dpi : 96;
  return {at.left + Scaled(offset, dpi_), at.top + Scaled(offset, dpi_), Scaled(width, dpi_),
          Scaled(height, dpi_)};
}

void TopWindow::DestroyTop() {
  if (!hwnd_ || closing_) return;
  // Set first, because WM_DESTROY arrives inside DestroyWindow.
  closing_ = true;
  DestroyWindow(hwnd_);
}

POINT TopWindow::MenuPoint(HWND control, int x, int y) const {
  // Only both at -1 mean the keyboard; (-1, 40) is a real point on a monitor left of the primary
  // one.
  if (x != -1 || y != -1) return {x, y};
  RECT r{};
  GetWindowRect(control, &r);
  return {r.left + Scaled(8, dpi_), r.top + Scaled(8, dpi_)};
}

int TopWindow::WindowDpi() const {
  const int dpi = hwnd_ ? static_cast<int>(GetDpiForWindow(hwnd_)) : 0;
  return dpi > 0 ? dpi : 96;
}

void TopWindow::TakeFont(int dpi) {
  dpi_ = dpi;
  // The old font is deleted only once the children have the new one, as they do not own the font
  // they draw with.
  const HFONT old = font_;
  font_ = MakeFormFont(dpi);
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  if (old) DeleteObject(old);
}

LRESULT CALLBACK TopWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TopWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<TopWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when there is no object
  // yet.
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg != WM_NCDESTROY) return self->Shared(msg, wp, lp);
  // Gone: the next CreateTop makes the window afresh.
  self->Handle(msg, wp, lp);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  self->hwnd_ = self->focus_ = nullptr;
  self->closing_ = false;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT TopWindow::Shared(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ACTIVATE:
      // Going inactive: the child with the focus, to give it back later.
      if (LOWORD(wp) == WA_INACTIVE) {
        const HWND now = GetFocus();
        if (now && IsChild(hwnd_, now)) focus_ = now;
      }
      break;
    case WM_SETFOCUS:
      SetFocus(focus_ && IsWindow(focus_) ? focus_ : FirstFocus());
      return 0;
    case WM_CLOSE:
      if (!close_) break;
      close_();
      return 0;
    // The exchange sets closing_ before close_ runs, so a DestroyTop called from there returns at
    // once.
    case WM_DESTROY:
      // Going with its owner, unasked: its presenter told too.
      if (close_ && !std::exchange(closing_, true)) close_();
      break;
    case WM_DPICHANGED: {
      Layout(HIWORD(wp));
      const auto* at = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(hwnd_, nullptr, at->left, at->top, at->right - at->left, at->bottom - at->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
  }
  return Handle(msg, wp, lp);
}

}  // namespace diz::win32
