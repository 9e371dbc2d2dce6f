// TopWindow: what the program's top-level windows (the calculator's, and the
// catalogue list's and the explanation's beside it) do alike: their window
// class, the trampoline from the window procedure to the object, the control
// that gets the focus back when the window is activated again, and the scale:
// the form's font at the window's dpi on every child, and on WM_DPICHANGED
// the window laid out again at the place and size Windows suggests. A window
// beside the calculator is placed over it, closed by its presenter (the
// frame's close box and the owner's end told to the presenter, which closes
// it through DestroyTop), and opens its context menus where the mouse or the
// keyboard asks.
//
//   class ListWindow : private TopWindow {
//     LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override;   // its own messages
//     void Layout(int dpi) override;      // places at dpi (TakeFont(dpi) first)
//     HWND FirstFocus() const override;   // the control with the focus at first
//   };
//   CreateTop({L"ListWindow", 0}, L"Каталог двигателей", WS_OVERLAPPEDWINDOW,
//             {left, top, width, height}, owner);   // hwnd(): the window, or nullptr
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "handlers/form_design.h"

namespace diz::win32 {

class TopWindow {
 public:
  TopWindow(const TopWindow&) = delete;
  TopWindow& operator=(const TopWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // Whether hwnd is the window or one of its controls.
  bool Holds(HWND hwnd) const { return hwnd_ && hwnd && (hwnd == hwnd_ || IsChild(hwnd_, hwnd)); }

 protected:
  // The window class's name and the resource of its icon (0: none).
  struct WindowClass {
    const wchar_t* name;
    int icon_resource;
  };

  explicit TopWindow(HINSTANCE instance) : instance_(instance) {}
  // A window still there is destroyed without its Handle (nor close_) taking
  // another message; a derived window that must see its last messages (the
  // calculator's) destroys its window in its own destructor.
  virtual ~TopWindow();

  // The window made (its class registered on the first call) with this
  // object handling its messages; hwnd() then holds it, nullptr on failure.
  // place: the outer window's, in pixels.
  HWND CreateTop(const WindowClass& window_class, const std::wstring& caption, DWORD style,
                 const Place& place, HWND owner);

  // The window's own messages; what it does not take goes to DefWindowProcW.
  // WM_ACTIVATE reaches it after the focus was noted; WM_SETFOCUS and
  // WM_DPICHANGED are taken here, and WM_CLOSE and WM_DESTROY where close_
  // is set.
  virtual LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) = 0;
  // The window's children placed for dpi; called on a change of scale.
  virtual void Layout(int dpi) = 0;
  // The control that gets the focus when none had it before.
  virtual HWND FirstFocus() const = 0;

  // A window over owner_ (the calculator's): its outer place width x height
  // (at 96 dpi) offset from the owner's top-left corner, at the owner's
  // scale, which dpi_ takes; and the window destroyed by the program, not by
  // the operator or with its owner (closing_ set while it goes).
  Place BesideOwner(int offset, int width, int height);
  void DestroyTop();

  // Where a control's context menu opens: at (x, y) for the mouse, by the
  // control's top-left corner when the keyboard asked for it (-1, -1).
  POINT MenuPoint(HWND control, int x, int y) const;

  // The dpi of the window's screen (96 before there is a window).
  int WindowDpi() const;
  // The form's font made for dpi and set on every child; dpi_ becomes dpi.
  void TakeFont(int dpi);

  HINSTANCE instance_;
  HWND owner_ = nullptr;  // the window it stands over, if any
  // What closing it by its frame (WM_CLOSE), or its going with its owner,
  // must do instead (tell its presenter, whose Close calls DestroyTop); none:
  // the window is destroyed as usual.
  std::function<void()> close_;
  bool closing_ = false;  // being destroyed by DestroyTop
  HWND hwnd_ = nullptr;
  HWND focus_ = nullptr;  // the control to get the focus when the window is activated
  HFONT font_ = nullptr;
  int dpi_ = 96;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Shared(UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace diz::win32
