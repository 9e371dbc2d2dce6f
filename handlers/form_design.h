// The main window's design: the one table every front end builds its form
// from. The caption, the outer size and place on the screen, the font, and
// for each of the 14 controls every fact a front end needs: its name, kind,
// place in the client area, text, tab order, limits, the edit field it holds,
// the handler its event runs and the name a screen reader gives it; and the
// rule of a labelled edit's label. Plain constant data, no toolkit types; the
// texts are Windows-1251 bytes like every text inside the program (written
// here in UTF-8, converted while compiling).
//
//   const FormControl& b = kMaindizForm.Control("Button2");
//   b.kind == ControlKind::kButton    b.place == Place{656, 256, 75, 25}
//   b.text == "\xC8\xE7\xEC\xE5\xED\xE5\xED\xE8\xFF"  ("Изменения")    b.tab_order == 8
//   b.handler == Handler::kButton2Click
//   kMaindizForm.EditControl(EditField::SS).name == "ss_LabeledEdit"
//   kMaindizForm.ChooserControl(Chooser::kSlot).maximum_after_activation == 90
//   AccessibleName(kMaindizForm.Control("BitBtn1")) == "Close"
//   KindName(ControlKind::kSpinEdit) == "spin_edit"
//   kMaindizForm.LabelBox(kMaindizForm.Control("nn_LabeledEdit"), 796, 120, height) == Place{608,
//   8, 120, 13} kMaindizForm.UsualClientArea() == Place{0, 0, 796, 421}
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "catalogue/engine_inputs.h"
#include "catalogue/record.h"
#include "handlers/spin_rules.h"
#include "report/groups.h"
#include "report/report.h"
#include "text/cp1251_literal.h"

namespace diz {

// A rectangle in pixels at 96 pixels per inch; left and top from the
// top-left corner of the client area (of the screen for the window itself).
struct Place {
  int left = 0, top = 0, width = 0, height = 0;

  constexpr int right() const { return left + width; }   // first column past it
  constexpr int bottom() const { return top + height; }  // first row below it
  friend constexpr bool operator==(const Place&, const Place&) = default;
};

// A length of the design (96 pixels per inch) at dpi pixels per inch, rounded
// to the nearest pixel: Scaled(13, 144) == 20.
constexpr int Scaled(int pixels, int dpi) {
  return (pixels * dpi + 48) / 96;
}

// What a spin edit chooses: the catalogue slot (SpinEdit1) or the load group (grup_SE).
enum class Chooser { kSlot, kGroup };

enum class ControlKind {
  kMemo,         // multi-line text, word wrap on, no scroll bars
  kCloseButton,  // the form library's close kind: "&Close" and the close glyph; closes the window
  kButton,       // push button
  kLabeledEdit,  // one-line edit with its label above it (LabelBox)
  kSpinEdit,     // integer field with up and down buttons, minimum and maximum
  kStaticText,   // caption only; its size follows its text (place holds the size at creation)
};

// What an event runs: the window's first activation, a control's event (a
// click, a change of a spin edit's text).
enum class Handler {
  kNone,
  kClose,  // closes the window
  kFormActivate,
  kButton2Click,
  kSpinEdit1Change,
  kgrup_SEChange,
  kButton1Click,
};

inline constexpr int kNoTabStop = -1;

struct FormControl {
  std::string_view name;  // the control's name in the design, e.g. "grup_SE"
  ControlKind kind;
  Place place;  // in the client area
  // Windows-1251: a button's caption, a labelled edit's label; the text at
  // creation of the memo, a spin edit and the static text.
  std::string_view text;
  int tab_order;    // from 0 up, or kNoTabStop
  int minimum = 0;  // spin edits: the limits at creation
  int maximum = 0;
  bool wraps = false;  // the caption or label wraps onto more lines when too wide
  Handler handler = Handler::kNone;
  std::optional<EditField> field = std::nullopt;  // a labelled edit: the input it holds
  std::optional<Chooser> chooser = std::nullopt;  // a spin edit: what it chooses
  int maximum_after_activation = 0;  // a spin edit: its maximum from the first activation on
  // A screen reader's name for a control whose text does not name it
  // (Windows-1251); empty: its label or caption names it.
  std::string_view accessible_name = {};
  std::string_view labels = {};  // static text: the control it is read as the label of
};

// The name a screen reader gives a control: its own accessible name, else
// its text (a labelled edit's label, a button's caption).
std::string_view AccessibleName(const FormControl& c);

// A kind's name where the design is written out for another program (the
// page's script, a test): KindName(ControlKind::kSpinEdit) == "spin_edit".
std::string_view KindName(ControlKind kind);

struct FormDesign {
  std::string_view caption;  // Windows-1251
  Place outer;               // the whole window, frame included, on the screen
  // The frame of an ordinary window (borders and caption bar), which gives the
  // client area before the window system tells the real one.
  int usual_frame_width, usual_frame_height;
  std::string_view font_name;
  int font_points;
  int font_pixels;                       // its character height at 96 pixels per inch
  int label_height;                      // a labelled edit's label: one line high,
  int label_gap;                         // this far above the edit's top
  std::array<FormControl, 14> controls;  // in the order of their declaration

  // The control of that name; std::out_of_range when there is none.
  constexpr const FormControl& Control(std::string_view name) const {
    for (const FormControl& c : controls) {
      if (c.name == name) return c;
    }
    throw std::out_of_range("no control of that name in the design");
  }
  // The labelled edit that holds field, the spin edit that chooses chooser.
  constexpr const FormControl& EditControl(EditField field) const {
    for (const FormControl& c : controls) {
      if (c.field == field) return c;
    }
    throw std::out_of_range("no edit of that field in the design");
  }
  constexpr const FormControl& ChooserControl(Chooser chooser) const {
    for (const FormControl& c : controls) {
      if (c.chooser == chooser) return c;
    }
    throw std::out_of_range("no chooser of that kind in the design");
  }

  // A labelled edit's label at dpi pixels per inch, in that many pixels: left
  // edges aligned with the edit's, label_gap between its bottom and the edit's
  // top, one line (label_height) high and as wide as its text (text_width).
  // A text wider than the room, from the edit's left edge to the client area's
  // right edge (client_width) but at least the edit's width, wraps: the label
  // is then as wide as the room and as high as wrapped_height(room), at least
  // one line, and grows upwards.
  Place LabelBox(const FormControl& edit, int client_width, int text_width,
                 const std::function<int(int width)>& wrapped_height, int dpi = 96) const;
  // The room a labelled edit's label may take before it wraps.
  int LabelRoom(const FormControl& edit, int client_width, int dpi = 96) const;

  // The client area in an ordinary frame, at 0, 0.
  constexpr Place UsualClientArea() const {
    return {0, 0, outer.width - usual_frame_width, outer.height - usual_frame_height};
  }
};

// The texts and rows of kMaindizForm; a labelled edit's label is its input's
// (catalogue/engine_inputs.h).
namespace form_table {
using enum ControlKind;
inline constexpr Cp1251Literal kCaption = "Расчет времени судового дизеля";
inline constexpr Cp1251Literal kButton2 = "Изменения";
inline constexpr Cp1251Literal kButton1 = "Нулевой расчет";
inline constexpr Cp1251Literal kReportName = "Отчет";
inline constexpr Cp1251Literal kSlotChooserName = "Номер двигателя в каталоге";
inline constexpr Cp1251Literal kGroupChooserName = "Группа нагрузки";

// SpinEdit1's first maximum is the one before activation, which raises it to
// the number of catalogue slots.
inline constexpr std::array<FormControl, 14> kControls = {{
    // clang-format off
    {.name = "Memo1", .kind = kMemo, .place = {8, 8, 561, 401}, .text = "Memo1", .tab_order = 0,
     .accessible_name = kReportName.view()},
    {.name = "BitBtn1", .kind = kCloseButton, .place = {592, 352, 75, 25}, .text = "&Close",
     .tab_order = 1, .handler = Handler::kClose, .accessible_name = "Close"},
    {.name = "nn_LabeledEdit", .kind = kLabeledEdit, .place = {608, 24, 121, 21}, .text = InputOf(EditField::obor0).edit_label,
     .tab_order = 2, .field = EditField::obor0},
    {.name = "kvt_LabeledEdit", .kind = kLabeledEdit, .place = {608, 64, 121, 21}, .text = InputOf(EditField::moch0).edit_label,
     .tab_order = 3, .field = EditField::moch0},
    {.name = "dd_LabeledEdit", .kind = kLabeledEdit, .place = {608, 104, 121, 21}, .text = InputOf(EditField::DD).edit_label,
     .tab_order = 4, .field = EditField::DD},
    {.name = "ss_LabeledEdit", .kind = kLabeledEdit, .place = {608, 144, 121, 21}, .text = InputOf(EditField::SS).edit_label,
     .tab_order = 5, .field = EditField::SS},
    {.name = "mat_LabeledEdit", .kind = kLabeledEdit, .place = {608, 192, 121, 21}, .text = InputOf(EditField::mat).edit_label,
     .tab_order = 6, .wraps = true, .field = EditField::mat},
    {.name = "pol_LabeledEdit", .kind = kLabeledEdit, .place = {608, 232, 121, 21}, .text = InputOf(EditField::bb).edit_label,
     .tab_order = 7, .field = EditField::bb},
    {.name = "Button2", .kind = kButton, .place = {656, 256, 75, 25}, .text = kButton2.view(),
     .tab_order = 8, .handler = Handler::kButton2Click},
    {.name = "SpinEdit1", .kind = kSpinEdit, .place = {608, 256, 33, 22}, .text = "1", .tab_order = 9,
     .minimum = 1, .maximum = kSlotChooserMaximumBeforeActivation,
     .handler = Handler::kSpinEdit1Change, .chooser = Chooser::kSlot,
     .maximum_after_activation = SAM40, .accessible_name = kSlotChooserName.view()},
    {.name = "nazv_LabeledEdit", .kind = kLabeledEdit, .place = {608, 296, 121, 21},
     .text = InputOf(EditField::nazv).edit_label, .tab_order = 10, .field = EditField::nazv},
    {.name = "Label3", .kind = kStaticText, .place = {608, 320, 32, 13}, .text = "Label3",
     .tab_order = kNoTabStop, .labels = "grup_SE"},
    {.name = "grup_SE", .kind = kSpinEdit, .place = {712, 320, 17, 22}, .text = "1", .tab_order = 11,
     .minimum = 1, .maximum = kGroupCount, .handler = Handler::kgrup_SEChange,
     .chooser = Chooser::kGroup, .maximum_after_activation = kGroupCount,
     .accessible_name = kGroupChooserName.view()},
    {.name = "Button1", .kind = kButton, .place = {672, 352, 75, 25}, .text = kButton1.view(),
     .tab_order = 12, .wraps = true, .handler = Handler::kButton1Click},
    // clang-format on
}};
}  // namespace form_table

// TmaindizForm, the calculator's window.
inline constexpr FormDesign kMaindizForm = {
    .caption = form_table::kCaption.view(),
    .outer = {209, 240, 812, 460},
    .usual_frame_width = 16,
    .usual_frame_height = 39,
    .font_name = "MS Sans Serif",
    .font_points = 8,
    .font_pixels = 11,
    .label_height = 13,
    .label_gap = 3,
    .controls = form_table::kControls,
};

}  // namespace diz
