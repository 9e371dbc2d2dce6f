// The main window's design: the one table every front end builds its form
// from. The caption, the outer size and place on the screen, the font, and
// for each of the 14 controls its name, kind, place in the client area, text
// and tab order. Plain constant data, no toolkit types; the texts are
// Windows-1251 bytes like every text inside the program (written here in
// UTF-8, converted while compiling).
//
//   const FormControl& b = kMaindizForm.Control("Button2");
//   b.kind == ControlKind::kButton    b.place == Place{656, 256, 75, 25}
//   b.text == "\xC8\xE7\xEC\xE5\xED\xE5\xED\xE8\xFF"  ("Изменения")    b.tab_order == 8
//   kMaindizForm.LabelPlace(kMaindizForm.Control("nn_LabeledEdit")) == Place{608, 8, 121, 13}
//   kMaindizForm.UsualClientArea() == Place{0, 0, 796, 421}
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "report/groups.h"
#include "report/spin_rules.h"

namespace diz {

// A text written in UTF-8 in the source, held as Windows-1251 bytes. Only
// ASCII and the Cyrillic letters (Ё, ё, А..я) are taken: any other character
// stops the compilation.
template <std::size_t N>
struct Cp1251Literal {
  char bytes[N] = {};
  std::size_t size = 0;

  consteval Cp1251Literal(const char (&utf8)[N]) {
    for (std::size_t i = 0; i + 1 < N;) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      if (lead < 0x80) {
        bytes[size++] = static_cast<char>(lead);
        ++i;
        continue;
      }
      if ((lead & 0xE0) != 0xC0 || i + 2 >= N) throw "not an ASCII or Cyrillic character";
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      const unsigned code = ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
      if (code >= 0x0410 && code <= 0x044F) {
        bytes[size++] = static_cast<char>(code - 0x0410 + 0xC0);
      } else if (code == 0x0401) {
        bytes[size++] = static_cast<char>(0xA8);
      } else if (code == 0x0451) {
        bytes[size++] = static_cast<char>(0xB8);
      } else {
        throw "not an ASCII or Cyrillic character";
      }
      i += 2;
    }
  }
  constexpr std::string_view view() const { return {bytes, size}; }
};

// A rectangle in pixels at 96 pixels per inch; left and top from the
// top-left corner of the client area (of the screen for the window itself).
struct Place {
  int left = 0, top = 0, width = 0, height = 0;

  constexpr int right() const { return left + width; }   // first column past it
  constexpr int bottom() const { return top + height; }  // first row below it
  friend constexpr bool operator==(const Place&, const Place&) = default;
};

enum class ControlKind {
  kMemo,         // multi-line text, word wrap on, no scroll bars
  kCloseButton,  // the form library's close kind: "&Close" and the close glyph; closes the window
  kButton,       // push button
  kLabeledEdit,  // one-line edit with its label above it (LabelPlace)
  kSpinEdit,     // integer field with up and down buttons, minimum and maximum
  kStaticText,   // caption only; its size follows its text (place holds the size at creation)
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
};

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

  // A labelled edit's label, one line high, as wide as the edit: left edges
  // aligned, label_gap pixels between its bottom and the edit's top. A front
  // end may widen it to its text, and wrap it upwards when that runs past the
  // window's right edge.
  constexpr Place LabelPlace(const FormControl& edit) const {
    return {edit.place.left, edit.place.top - label_gap - label_height, edit.place.width,
            label_height};
  }

  // The client area in an ordinary frame, at 0, 0.
  constexpr Place UsualClientArea() const {
    return {0, 0, outer.width - usual_frame_width, outer.height - usual_frame_height};
  }
};

// The texts and rows of kMaindizForm.
namespace form_table {
using enum ControlKind;
inline constexpr Cp1251Literal kCaption = "Расчет времени судового дизеля";
inline constexpr Cp1251Literal kNn = "'Число оборотов в мин ";
inline constexpr Cp1251Literal kKvt = "Мощность (КВТ на цилиндр)";
inline constexpr Cp1251Literal kDd = "Диаметр (см)";
inline constexpr Cp1251Literal kSs = "Ход поршня(см)";
inline constexpr Cp1251Literal kMat = "Вид материала(0- чугун,1-сулумин)";
inline constexpr Cp1251Literal kPol = "число полостей цилиндров ";
inline constexpr Cp1251Literal kButton2 = "Изменения";
inline constexpr Cp1251Literal kNazv = "НАЗВАНИЕ ДВИГАТЕЛЯ";
inline constexpr Cp1251Literal kButton1 = "Нулевой расчет";

// SpinEdit1's first maximum is the one before activation, which raises it to
// the number of catalogue slots.
inline constexpr std::array<FormControl, 14> kControls = {{
    // clang-format off
    // name              kind           place                 text              tab, limits, wraps
    {"Memo1",            kMemo,         {8, 8, 561, 401},     "Memo1",          0},
    {"BitBtn1",          kCloseButton,  {592, 352, 75, 25},   "&Close",         1},
    {"nn_LabeledEdit",   kLabeledEdit,  {608, 24, 121, 21},   kNn.view(),       2},
    {"kvt_LabeledEdit",  kLabeledEdit,  {608, 64, 121, 21},   kKvt.view(),      3},
    {"dd_LabeledEdit",   kLabeledEdit,  {608, 104, 121, 21},  kDd.view(),       4},
    {"ss_LabeledEdit",   kLabeledEdit,  {608, 144, 121, 21},  kSs.view(),       5},
    {"mat_LabeledEdit",  kLabeledEdit,  {608, 192, 121, 21},  kMat.view(),      6, 0, 0, true},
    {"pol_LabeledEdit",  kLabeledEdit,  {608, 232, 121, 21},  kPol.view(),      7},
    {"Button2",          kButton,       {656, 256, 75, 25},   kButton2.view(),  8},
    {"SpinEdit1",        kSpinEdit,     {608, 256, 33, 22},   "1",              9, 1, kSlotChooserMaximumBeforeActivation},
    {"nazv_LabeledEdit", kLabeledEdit,  {608, 296, 121, 21},  kNazv.view(),     10},
    {"Label3",           kStaticText,   {608, 320, 32, 13},   "Label3",         kNoTabStop},
    {"grup_SE",          kSpinEdit,     {712, 320, 17, 22},   "1",              11, 1, kGroupCount},
    {"Button1",          kButton,       {672, 352, 75, 25},   kButton1.view(),  12, 0, 0, true},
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
