#include "win32/spin_edit.h"

#include <commctrl.h>

#include "handlers/spin_rules.h"
#include "win32/window_text.h"

namespace diz::win32 {

void SpinEdit::Create(HWND parent, int id, int updown_id, const wchar_t* text) {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text,
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  // The buttons: no tab stop, no text of their own (the edit's is the value),
  // steps answered by the parent through OnDeltaPos.
  updown_ = CreateWindowExW(
      0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 0, 0,
      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(updown_id)), instance, nullptr);
  SendMessageW(updown_, UDM_SETRANGE32, static_cast<WPARAM>(minimum_), maximum_);
  SetWindowSubclass(edit_, EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void SpinEdit::Place(int left, int top, int width, int height) {
  // The up-down control takes its room from the buddy's right end each time
  // it is given the buddy, so the buddy first gets the whole field again,
  // and the width of the buddy's border more, which the arrows lie over.
  const int border = GetSystemMetrics(SM_CXEDGE);
  SetWindowPos(edit_, nullptr, left, top, width + border, height, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_), 0);
}

std::string SpinEdit::Text() const {
  return ControlText(edit_);
}

void SpinEdit::Step(int delta) {
  ReplaceText(SpinStep(Text(), delta, minimum_, maximum_));
}

void SpinEdit::ReplaceText(const std::string& text) {
  if (text != Text()) SetControlText(edit_, text);
}

LRESULT CALLBACK SpinEdit::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                    DWORD_PTR self_ptr) {
  auto* self = reinterpret_cast<SpinEdit*>(self_ptr);
  switch (msg) {
    case WM_KEYDOWN:
      if (wp == VK_UP || wp == VK_DOWN) {
        self->Step(wp == VK_UP ? +1 : -1);
        return 0;
      }
      break;
    case WM_CHAR:
      if (!SpinAccepts(static_cast<char32_t>(wp), self->separator_())) {
        MessageBeep(MB_OK);
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      if (auto corrected = SpinCorrection(self->Text(), self->minimum_, self->maximum_)) {
        self->ReplaceText(*corrected);
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, EditProc, 1);
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace diz::win32
