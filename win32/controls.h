// The identifiers of the window's controls: each control's child-window id is
// kFirstControlId plus its place in the design (the order of the form's
// declaration), so that a program driving the window (its tests) finds a
// control by name with GetDlgItem. The up-down halves of the two spin edits
// follow the controls.
//
//   ControlId(Control::Memo1)  == 101      UpDownId(Control::SpinEdit1) == 201
#pragma once

namespace diz::win32 {

enum class Control : int {
  Memo1,
  BitBtn1,
  nn_LabeledEdit,
  kvt_LabeledEdit,
  dd_LabeledEdit,
  ss_LabeledEdit,
  mat_LabeledEdit,
  pol_LabeledEdit,
  Button2,
  SpinEdit1,
  nazv_LabeledEdit,
  Label3,
  grup_SE,
  Button1,
};

inline constexpr int kFirstControlId = 101;
inline constexpr int kFirstUpDownId = 200;

constexpr int ControlId(Control c) {
  return kFirstControlId + static_cast<int>(c);
}
constexpr int UpDownId(Control spin) {
  return kFirstUpDownId + (spin == Control::SpinEdit1 ? 1 : 2);
}

// The window's caption, by which a driving program finds it.
inline constexpr wchar_t kWindowCaption[] = L"Расчет времени судового дизеля";

}  // namespace diz::win32
