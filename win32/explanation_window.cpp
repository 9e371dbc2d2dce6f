/*
 * Shows a read-only text in a window that is created when first asked for and can be created anew
 * after it was closed. Attach has to come first, since it supplies the owner and the presenter,
 * then ShowExplanationWindow, and only then ShowExplanation, which drops its text while there is
 * no window. Right clicks in the text reach TextMenu through TextProc, and the choice goes either
 * to the edit or to the presenter.
 */
#include "win32/explanation_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "win32/controls.h"
#include "win32/edit_menu.h"
#include "win32/window_text.h"

namespace diz::win32 {

namespace {

// The window at 96 dpi: its outer size, its place from the owner's top-left
// corner, the margin around its text.
constexpr int kWidth = 720, kHeight = 520, kOffset = 80, kMargin = 6;

}  // namespace

void ExplanationWindow::Attach(ExplanationPresenter& presenter, HWND owner) {
  presenter_ = &presenter;
  owner_ = owner;
  close_ = [&presenter] { presenter.Close(); };
}

void ExplanationWindow::ShowExplanationWindow() {
  if (!hwnd_) {
    const diz::Place place = BesideOwner(kOffset, kWidth, kHeight);
    if (!CreateTop({kExplanationWindowClass, 0}, L"", WS_OVERLAPPEDWINDOW, place, owner_)) return;
    Layout(WindowDpi());
  }
  // An existing window is brought forward instead of made again; a minimized one needs SW_RESTORE,
  // as SW_SHOW would leave it minimized.
  ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(text_);
}

void ExplanationWindow::CloseExplanationWindow() {
  DestroyTop();
}

void ExplanationWindow::ShowExplanation(const std::string& title,
                                        const std::vector<std::string>& lines) {
  if (!hwnd_) return;
  SetControlText(hwnd_, title);
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  SetControlText(text_, text);
}

LRESULT ExplanationWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      text_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL |
                                  ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                              0, 0, 0, 0, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kExplanationTextId)),
                              instance_, nullptr);
      SetWindowSubclass(text_, TextProc, 1, reinterpret_cast<DWORD_PTR>(this));
      return 0;
    case WM_SIZE: {
      const int margin = Scaled(kMargin, dpi_);
      // A client area narrower than both margins gives width 0, not a negative one: 10 pixels at
      // 96 dpi is 10 - 2 * 6 = -2, raised to 0.
      SetWindowPos(
          text_, nullptr, margin, margin, std::max(0, static_cast<int>(LOWORD(lp)) - 2 * margin),
          std::max(0, static_cast<int>(HIWORD(lp)) - 2 * margin), SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NCDESTROY:
      text_ = nullptr;
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void ExplanationWindow::Layout(int dpi) {
  TakeFont(dpi);
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Runs the WM_SIZE step by hand, because a new dpi changes the margin even where the client area
  // keeps its size.
  SendMessageW(hwnd_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void ExplanationWindow::TextMenu(int x, int y) {
  const POINT at = MenuPoint(text_, x, y);
  HMENU menu = CreatePopupMenu();
  AppendEditEntries(menu, text_, EditEntries::kRead);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendReportEntries(menu, kExplanationMenu);
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  // 0 means the menu was dismissed. The edit gets the first try, and what it does not know is
  // looked up as a report action.
  if (!chosen || TakeEditEntry(text_, chosen)) return;
  if (const auto action = ReportActionOfCommand(chosen)) presenter_->Take(*action);
}

LRESULT CALLBACK ExplanationWindow::TextProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                             DWORD_PTR self) {
  switch (msg) {
    case WM_CONTEXTMENU:
      reinterpret_cast<ExplanationWindow*>(self)->TextMenu(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, TextProc, 1);
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace diz::win32
