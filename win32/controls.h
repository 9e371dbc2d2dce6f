// The identifiers of the window's controls: each control's child-window id is
// kFirstControlId plus its place in the design (report/form_design.h, the
// order of the form's declaration), so that a program driving the window (its
// tests) finds a control by name with GetDlgItem. The up-down halves of the
// two spin edits follow the controls.
//
//   ControlId(Control::Memo1)  == 101      UpDownId(Control::SpinEdit1) == 201
#pragma once

#include "handlers/form_design.h"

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

// The names in the order of the design's table.
constexpr bool NamedAsInTheDesign() {
  constexpr std::string_view names[] = {"Memo1",           "BitBtn1",          "nn_LabeledEdit",
                                        "kvt_LabeledEdit", "dd_LabeledEdit",   "ss_LabeledEdit",
                                        "mat_LabeledEdit", "pol_LabeledEdit",  "Button2",
                                        "SpinEdit1",       "nazv_LabeledEdit", "Label3",
                                        "grup_SE",         "Button1"};
  for (std::size_t i = 0; i < kMaindizForm.controls.size(); ++i) {
    if (kMaindizForm.controls[i].name != names[i]) return false;
  }
  return std::size(names) == kMaindizForm.controls.size();
}
static_assert(NamedAsInTheDesign());

inline constexpr int kFirstControlId = 101;
inline constexpr int kFirstUpDownId = 200;

constexpr int ControlId(Control c) {
  return kFirstControlId + static_cast<int>(c);
}
constexpr int UpDownId(Control spin) {
  return kFirstUpDownId + (spin == Control::SpinEdit1 ? 1 : 2);
}

// The report memo's context menu, whose commands reach the window as WM_COMMAND.
inline constexpr int kCopyReportCommand = 301;  // "Копировать отчет": the report to the clipboard
inline constexpr int kSaveReportCommand = 302;  // "Сохранить отчет…": the report as UTF-8 text

// Its row in the design.
constexpr const FormControl& DesignOf(Control c) {
  return kMaindizForm.controls[static_cast<std::size_t>(c)];
}

}  // namespace diz::win32
