// LabeledEdit: a one-line Win32 edit with its caption above it, the caption
// created first so that a screen reader names the edit by it. The edit keeps
// only the first line of whatever comes in (typed, pasted, dropped, set), by
// the rule of handlers/edit_rules.h; the parent hands each EN_CHANGE of the
// edit to OnChange, which applies it. Its place and its label's box are the
// design's (FormDesign::LabelBox), at the window's dpi.
//
//   const FormControl& dd = kMaindizForm.Control("dd_LabeledEdit");
//   LabeledEdit edit;
//   edit.Create(parent, dd, ControlId(dd));   // caption "Диаметр (см)"
//   edit.Place(font, dd, 796, 96);            // edit at 608, 104; its caption at 608, 88
//   // "84\r\n85" pasted into an empty edit: OnChange leaves "84"
#pragma once

#include <windows.h>

#include <string>

#include "handlers/form_design.h"

namespace diz::win32 {

class LabeledEdit {
 public:
  LabeledEdit() = default;
  LabeledEdit(const LabeledEdit&) = delete;
  LabeledEdit& operator=(const LabeledEdit&) = delete;

  void Create(HWND parent, const FormControl& design, int id);
  // Places the edit and its caption as the design lays them out at dpi, in a
  // client area client_width pixels wide (at dpi); font is the caption's.
  void Place(HFONT font, const FormControl& design, int client_width, int dpi);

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
