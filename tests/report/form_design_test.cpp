// The main window's design table: its header's example, the compile-time
// Windows-1251 texts against the run-time conversion, and the rules any form
// built from it relies on.
#include "report/form_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "text/cp1251.h"
#include "text/numtext.h"

namespace diz {
namespace {

constexpr const FormDesign& kDesign = kMaindizForm;

// The comparisons are strict, so rectangles that only touch do not overlap: a right edge at 100
// and a left edge at 100 give 100 < 100, which is false.
bool Overlap(const Place& a, const Place& b) {
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

// Edges may coincide here, so a control flush with the border of the client area still counts as
// inside.
bool Inside(const Place& inner, const Place& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

TEST(FormDesign, HeaderExample) {
  const FormControl& b = kDesign.Control("Button2");
  EXPECT_EQ(b.kind, ControlKind::kButton);
  EXPECT_EQ(b.place, (Place{656, 256, 75, 25}));
  EXPECT_EQ(b.text, "\xC8\xE7\xEC\xE5\xED\xE5\xED\xE8\xFF");
  EXPECT_EQ(Cp1251ToUtf8(b.text), "Изменения");
  EXPECT_EQ(b.tab_order, 8);
  EXPECT_EQ(kDesign.LabelPlace(kDesign.Control("nn_LabeledEdit")), (Place{608, 8, 121, 13}));
  EXPECT_EQ(kDesign.UsualClientArea(), (Place{0, 0, 796, 421}));
  EXPECT_THROW(kDesign.Control("Button3"), std::out_of_range);
}

// The conversion while compiling gives the bytes the run-time one gives,
// Ё and ё (outside the run of А..я) and both ends of that run included.
TEST(FormDesign, CompiledTextsAreWindows1251) {
  // Being constexpr forces the conversion to happen while compiling; the next line then compares
  // those bytes with the ones the run-time function returns.
  static constexpr Cp1251Literal kLetters = "Ёё АаЯя Zz09 '(,)";
  EXPECT_EQ(kLetters.view(), Utf8ToCp1251("Ёё АаЯя Zz09 '(,)"));
  EXPECT_EQ(kLetters.view().substr(0, 2), "\xA8\xB8");
  for (std::string_view utf8 : {"Расчет времени судового дизеля", "'Число оборотов в мин ",
                                "Вид материала(0- чугун,1-сулумин)", "НАЗВАНИЕ ДВИГАТЕЛЯ"}) {
    SCOPED_TRACE(std::string(utf8));
    const std::string cp1251 = Utf8ToCp1251(utf8);
    // A text passes if it is the form's caption or the text of some control, so the list can mix
    // both kinds. The comparison is made in Windows-1251 bytes, on the whole text.
    const bool in_design = kDesign.caption == cp1251 ||
                           std::any_of(kDesign.controls.begin(), kDesign.controls.end(),
                                       [&](const FormControl& c) { return c.text == cp1251; });
    EXPECT_TRUE(in_design);
  }
}

TEST(FormDesign, NamesAreUniqueAndEveryControlLiesInTheClientArea) {
  std::set<std::string_view> names;
  const Place client = kDesign.UsualClientArea();
  for (const FormControl& c : kDesign.controls) {
    SCOPED_TRACE(std::string(c.name));
    // insert() reports false in second when the name is already in the set, which is how a
    // duplicate shows up.
    EXPECT_TRUE(names.insert(c.name).second);
    EXPECT_GT(c.place.width, 0);
    EXPECT_GT(c.place.height, 0);
    EXPECT_TRUE(Inside(c.place, client));
    // A labelled edit's label has a rectangle of its own, which the check of c.place does not
    // cover.
    if (c.kind == ControlKind::kLabeledEdit) {
      EXPECT_TRUE(Inside(kDesign.LabelPlace(c), client));
    }
  }
  EXPECT_LE(client.width, kDesign.outer.width);
  EXPECT_LE(client.height, kDesign.outer.height);
}

TEST(FormDesign, NoTwoControlsOverlapAndNoLabelCoversAField) {
  for (const FormControl& a : kDesign.controls) {
    for (const FormControl& b : kDesign.controls) {
      // Identity is decided by address: a control with a positive size overlaps itself and would
      // fail the check below.
      if (&a == &b) continue;
      SCOPED_TRACE(std::string(a.name) + " / " + std::string(b.name));
      EXPECT_FALSE(Overlap(a.place, b.place));
      const bool b_is_field =
          b.kind == ControlKind::kLabeledEdit || b.kind == ControlKind::kSpinEdit;
      // The loops visit both orders of a pair, so each label in the role of a meets every other
      // field in the role of b. Labels are compared with fields only, not with buttons or other
      // labels.
      if (a.kind == ControlKind::kLabeledEdit && b_is_field) {
        EXPECT_FALSE(Overlap(kDesign.LabelPlace(a), b.place));
      }
    }
  }
}

TEST(FormDesign, TabOrderNumbersEveryControlButTheStaticTextOnce) {
  std::vector<int> order;
  for (const FormControl& c : kDesign.controls) {
    SCOPED_TRACE(std::string(c.name));
    // Comparing the two conditions for equality checks both directions: static text has no tab
    // stop, and any other control must have one.
    EXPECT_EQ(c.tab_order == kNoTabStop, c.kind == ControlKind::kStaticText);
    if (c.tab_order != kNoTabStop) order.push_back(c.tab_order);
  }
  std::sort(order.begin(), order.end());
  // Once sorted, the numbers must equal their indices, which rules out gaps and duplicates
  // together: 0, 1, 1, 3 fails at index 2, where 1 stands instead of 2.
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i));
  EXPECT_EQ(kDesign.controls.front().tab_order, 0);  // the focus starts in the memo
}

TEST(FormDesign, SpinEditsStartWithinTheirLimits) {
  for (const FormControl& c : kDesign.controls) {
    SCOPED_TRACE(std::string(c.name));
    if (c.kind != ControlKind::kSpinEdit) {
      // Limits belong to spin edits alone; other kinds must leave both at zero.
      EXPECT_EQ(c.minimum, 0);
      EXPECT_EQ(c.maximum, 0);
      continue;
    }
    EXPECT_LT(c.minimum, c.maximum);
    // The starting value is stored as text, so it is parsed before the comparison; either limit is
    // itself an allowed start.
    const int value = ParseInt(c.text);
    EXPECT_GE(value, c.minimum);
    EXPECT_LE(value, c.maximum);
  }
}

}  // namespace
}  // namespace diz
