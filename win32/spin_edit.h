// SpinEdit: an integer field with up and down buttons, made of a Win32 edit
// and a Common Controls up-down control that is its buddy. Its behaviour is
// the spin-edit rules of handlers/spin_rules.h: the value of the text, the
// step of the buttons and of the Up and Down keys, the characters it takes
// (the others beep; the decimal separator among them is the one its form
// gives), the correction on leaving the field. Every change of the
// text reaches the parent as EN_CHANGE from the edit's id, the window's change
// event; a step that would set the text it already holds sets nothing.
//
//   const FormControl& slot = kMaindizForm.ChooserControl(Chooser::kSlot);
//   SpinEdit spin(slot, [&] { return form.separator(); });   // 1..40, as the design creates it
//   spin.Create(parent, ControlId(slot), UpDownId(Chooser::kSlot), L"1");
//   spin.SetMaximum(90);                       // no event, the text stays
//   // Up arrow on "90": the text stays "90", no EN_CHANGE
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "handlers/form_design.h"

namespace diz::win32 {

class SpinEdit {
 public:
  // separator: the decimal separator in force, asked at each typed character.
  SpinEdit(const FormControl& design, std::function<char()> separator)
      : minimum_(design.minimum), maximum_(design.maximum), separator_(std::move(separator)) {}
  SpinEdit(const SpinEdit&) = delete;
  SpinEdit& operator=(const SpinEdit&) = delete;

  // Creates the edit (id) and its up-down control (updown_id) in parent.
  void Create(HWND parent, int id, int updown_id, const wchar_t* text);
  // Places the field, buttons included, in the parent's client area.
  void Place(int left, int top, int width, int height);

  void SetMaximum(int maximum) { maximum_ = maximum; }
  // Steps the text by delta (+1 or -1), as the buttons and arrow keys do.
  void Step(int delta);
  // The parent's answer to the up-down control's UDN_DELTAPOS: our own step.
  void OnDeltaPos(int delta) { Step(delta > 0 ? +1 : -1); }

  HWND edit() const { return edit_; }
  HWND updown() const { return updown_; }
  std::string Text() const;  // Windows-1251

 private:
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                   DWORD_PTR self);
  void ReplaceText(const std::string& text);

  int minimum_, maximum_;
  std::function<char()> separator_;
  HWND edit_ = nullptr;
  HWND updown_ = nullptr;
};

}  // namespace diz::win32
