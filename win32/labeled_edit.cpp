/*
 * Keeps a caption and an edit together and holds the edit to one line. Create makes both without a
 * size, so Place has to follow, and again whenever the font or dpi changes. OnChange compares the
 * new text with before_, the text as it stood after the previous change, and writes a shortened
 * text back when something has to go.
 */
#include "win32/labeled_edit.h"

#include "handlers/edit_rules.h"
#include "win32/window_text.h"

namespace diz::win32 {

namespace {

std::u16string U16(const std::wstring& s) {
  return std::u16string(s.begin(), s.end());
}

}  // namespace

void LabeledEdit::Create(HWND parent, const FormControl& design, int id) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  label_ = CreateWindowExW(0, L"STATIC", Wide(design.text).c_str(),
                           WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, parent,
                           nullptr, instance, nullptr);
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

void LabeledEdit::Place(HFONT font, const FormControl& design, int client_width, int dpi) {
  const diz::Place p = design.place;
  SetWindowPos(edit_, nullptr, Scaled(p.left, dpi), Scaled(p.top, dpi), Scaled(p.width, dpi),
               Scaled(p.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  const std::wstring caption = ControlTextW(label_);
  HDC dc = GetDC(label_);
  // Without the font selected, the caption would be measured in the context's default font and the
  // box would not fit.
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE natural{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &natural);
  const auto wrapped_height = [&](int width) {
    RECT r{0, 0, width, 0};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return static_cast<int>(r.bottom);
  };
  // The box comes back in pixels at dpi, so unlike the edit's place it is not scaled again.
  const diz::Place box =
      kMaindizForm.LabelBox(design, client_width, natural.cx, wrapped_height, dpi);
  SelectObject(dc, old);
  ReleaseDC(label_, dc);
  SetWindowPos(label_, nullptr, box.left, box.top, box.width, box.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void LabeledEdit::OnChange() {
  const std::wstring after = ControlTextW(edit_);
  DWORD end = 0;
  SendMessageW(edit_, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
  const EditText kept = KeepFirstLine(U16(before_), U16(after), end);
  if (kept.text.size() != after.size()) {
    const std::wstring text(kept.text.begin(), kept.text.end());
    // before_ has to be set before SetWindowTextW, which triggers the nested OnChange. For
    // "84\r\n85" the outer call finds 6 characters against 2 kept and writes "84"; the nested one
    // finds 2 against 2 and stops.
    before_ = text;
    SetWindowTextW(edit_, text.c_str());  // comes back here, with nothing more to cut
    SendMessageW(edit_, EM_SETSEL, kept.cursor, kept.cursor);
    return;
  }
  before_ = after;
}

std::string LabeledEdit::Text() const {
  return ControlText(edit_);
}

void LabeledEdit::SetText(const std::string& cp1251) {
  SetControlText(edit_, cp1251);
}

}  // namespace diz::win32
