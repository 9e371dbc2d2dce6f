// TopWindow: what the program's two top-level windows (the calculator's and
// the catalogue list's) do alike: their window class, the trampoline from the
// window procedure to the object, the control that gets the focus back when
// the window is activated again, and the scale: the form's font at the
// window's dpi on every child, and on WM_DPICHANGED the window laid out again
// at the place and size Windows suggests.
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

#include <string>

#include "handlers/form_design.h"

namespace diz::win32 {

class TopWindow {
 public:
  TopWindow(const TopWindow&) = delete;
  TopWindow& operator=(const TopWindow&) = delete;

  HWND hwnd() const { return hwnd_; }

 protected:
  // The window class's name and the resource of its icon (0: none).
  struct WindowClass {
    const wchar_t* name;
    int icon_resource;
  };

  explicit TopWindow(HINSTANCE instance) : instance_(instance) {}
  // A derived window destroys its window in its own destructor, while its
  // Handle can still take the last messages.
  virtual ~TopWindow();

  // The window made (its class registered on the first call) with this
  // object handling its messages; hwnd() then holds it, nullptr on failure.
  // place: the outer window's, in pixels.
  HWND CreateTop(const WindowClass& window_class, const std::wstring& caption, DWORD style,
                 const Place& place, HWND owner);

  // The window's own messages; what it does not take goes to DefWindowProcW.
  // WM_ACTIVATE reaches it after the focus was noted; WM_SETFOCUS and
  // WM_DPICHANGED are taken here.
  virtual LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) = 0;
  // The window's children placed for dpi; called on a change of scale.
  virtual void Layout(int dpi) = 0;
  // The control that gets the focus when none had it before.
  virtual HWND FirstFocus() const = 0;

  // The dpi of the window's screen (96 before there is a window).
  int WindowDpi() const;
  // The form's font made for dpi and set on every child; dpi_ becomes dpi.
  void TakeFont(int dpi);

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  HWND focus_ = nullptr;  // the control to get the focus when the window is activated
  HFONT font_ = nullptr;
  int dpi_ = 96;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Shared(UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace diz::win32
