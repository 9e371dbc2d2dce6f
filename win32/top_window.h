// What the program's top-level windows (the calculator's and the catalogue
// list's) do alike with two of their messages: the control that had the
// focus is given back when the window is activated again, and a change of
// scale takes the place and size Windows suggests.
//
//   case WM_ACTIVATE:   NoteFocus(hwnd_, wp, focus_); break;
//   case WM_SETFOCUS:   SetFocus(focus_ ? focus_ : first_control); return 0;
//   case WM_DPICHANGED: Layout(HIWORD(wp)); MoveToSuggested(hwnd_, lp); return 0;
#pragma once

#include <windows.h>

namespace diz::win32 {

// On WM_ACTIVATE (its wp) with the window going inactive: its child that has
// the focus, noted in focus.
inline void NoteFocus(HWND window, WPARAM wp, HWND& focus) {
  if (LOWORD(wp) != WA_INACTIVE) return;
  const HWND now = GetFocus();
  if (now && IsChild(window, now)) focus = now;
}

// On WM_DPICHANGED: the window at the rectangle its lp suggests.
inline void MoveToSuggested(HWND window, LPARAM lp) {
  const auto* at = reinterpret_cast<const RECT*>(lp);
  SetWindowPos(window, nullptr, at->left, at->top, at->right - at->left, at->bottom - at->top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace diz::win32
