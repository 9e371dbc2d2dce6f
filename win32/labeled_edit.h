// LabeledEdit: a one-line Win32 edit with its caption above it, the caption
// created first so that a screen reader names the edit by it. The edit keeps
// only the first line of whatever comes in (typed, pasted, dropped, set), by
// the rule of report/edit_rules.h; the parent hands each EN_CHANGE of the edit
// to OnChange, which applies it.
//
//   LabeledEdit dd;
//   dd.Create(parent, ControlId(Control::dd_LabeledEdit), L"Диаметр (см)");
//   dd.Place(font, 608, 104, 121, 21, 13, 3, client_width, 96);  // caption at 608, 88
//   // "84\r\n85" pasted into an empty edit: OnChange leaves "84"
#pragma once

#include <windows.h>

#include <string>

namespace diz::win32 {

class LabeledEdit {
 public:
  LabeledEdit() = default;
  LabeledEdit(const LabeledEdit&) = delete;
  LabeledEdit& operator=(const LabeledEdit&) = delete;

  void Create(HWND parent, int id, const wchar_t* caption);
  // Places the edit, and its caption above it: left edges aligned, gap pixels
  // between them, label_height high. A caption wider than the room from its
  // left edge to the client area's right edge wraps and grows upwards.
  // Coordinates at 96 dpi, scaled to dpi here; client_width at dpi.
  void Place(HFONT font, int left, int top, int width, int height, int label_height, int gap,
             int client_width, int dpi);

  // After every change of the edit's text: the part that came in keeps its first line.
  void OnChange();

  HWND edit() const { return edit_; }
  HWND label() const { return label_; }
  std::string Text() const;  // Windows-1251
  void SetText(const std::string& cp1251);

 private:
  HWND label_ = nullptr;
  HWND edit_ = nullptr;
  std::wstring before_;  // the text before the present change
};

}  // namespace diz::win32
