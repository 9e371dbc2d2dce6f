// diz.exe's form at the screen's scales (100, 150 and 200 %): each control's
// place and size, the labels' boxes and the window's size as the design
// table gives them, scaled.
#include <gtest/gtest.h>
#include <windows.h>

// form_design.h ahead of the other headers of the handlers' texts
// (catalogue_list.h, report_menu.h, win32/controls.h). They declare text
// constants of the same types; MinGW's GCC 12 puts such a constant in a
// read-only section when a constant of its type came before it in the source,
// in a writable one when it came first, and the linker then finds
// form_design.h's constants twice: here and in the driver, which includes
// form_design.h first.
#include "handlers/form_design.h"
// (the rest)
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_steps.h"
#include "win32/controls.h"

namespace diz::testing_support {
namespace {

// The screen's scale for programs started in one scope (Wine reads it at each
// program's start from HKCU\Control Panel\Desktop, LogPixels).
class ScreenDpi {
 public:
  explicit ScreenDpi(DWORD dpi) {
    DWORD size = sizeof old_;
    had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &old_,
                        &size) == ERROR_SUCCESS;
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  ~ScreenDpi() {
    if (had_) {
      RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &old_, sizeof old_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
    }
  }

 private:
  static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
  DWORD old_ = 0;
  bool had_ = false;
};

// At 150 % and 200 % the form's places and sizes grow with the scale; a
// labelled edit's label stands where the design's label box puts it.
class HighDpi : public ::testing::TestWithParam<int> {};

TEST_P(HighDpi, ScalesTheForm) {
  const int dpi = GetParam();
  ScreenDpi scale(static_cast<DWORD>(dpi));
  TempDir dir;
  WindowDriver w(DIZ_EXE, {}, dir.path().string());
  ASSERT_TRUE(Ready(w));
  for (const FormControl& design : kMaindizForm.controls) {
    // A spin edit's field gives room to its up-down control; the static text
    // takes its text's size.
    if (design.kind == ControlKind::kSpinEdit || design.kind == ControlKind::kStaticText) continue;
    const RECT r = PlaceOf(w.Item(design.name));
    EXPECT_EQ(r.left, Scaled(design.place.left, dpi)) << design.name;
    EXPECT_EQ(r.top, Scaled(design.place.top, dpi)) << design.name;
    EXPECT_EQ(r.right - r.left, Scaled(design.place.width, dpi)) << design.name;
    EXPECT_EQ(r.bottom - r.top, Scaled(design.place.height, dpi)) << design.name;
    if (design.kind != ControlKind::kLabeledEdit) continue;
    // The label is the window created right before its edit.
    const RECT label = PlaceOf(GetWindow(w.Item(design.name), GW_HWNDPREV));
    EXPECT_EQ(label.left, Scaled(design.place.left, dpi)) << design.name;
    EXPECT_EQ(label.bottom, Scaled(design.place.top, dpi) - Scaled(kMaindizForm.label_gap, dpi))
        << design.name;
    EXPECT_GE(label.bottom - label.top, Scaled(kMaindizForm.label_height, dpi)) << design.name;
  }
  for (const char* spin : {"SpinEdit1", "grup_SE"}) {
    const FormControl& design = kMaindizForm.Control(spin);
    const RECT field = PlaceOf(w.Item(spin));
    const RECT arrows = PlaceOf(GetDlgItem(w.window(), win32::UpDownId(*design.chooser)));
    EXPECT_EQ(field.left, Scaled(design.place.left, dpi));
    EXPECT_EQ(field.top, Scaled(design.place.top, dpi));
    EXPECT_EQ(arrows.right, Scaled(design.place.right(), dpi));
    EXPECT_EQ(field.bottom, Scaled(design.place.bottom(), dpi));
  }
  RECT outer{};
  GetWindowRect(w.window(), &outer);
  EXPECT_EQ(outer.right - outer.left, Scaled(kMaindizForm.outer.width, dpi));
  EXPECT_EQ(outer.bottom - outer.top, Scaled(kMaindizForm.outer.height, dpi));
  // The font grows too: Label3, sized to its text, grows with the scale.
  const RECT label = PlaceOf(w.Item("Label3"));
  EXPECT_GT(label.right - label.left, Scaled(60, dpi));
  EXPECT_EQ(w.Close(CloseBy::kButton), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, HighDpi, ::testing::Values(96, 144, 192));

}  // namespace

}  // namespace diz::testing_support
