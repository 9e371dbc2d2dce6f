// The main window's design table: its header's example, the compile-time
// Windows-1251 texts against the run-time conversion, and the rules any form
// built from it relies on.
#include "handlers/form_design.h"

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

int NoWrap(int) {
  return 0;
}

// A label of one line as wide as its edit.
Place LabelPlace(const FormControl& edit) {
  return kDesign.LabelBox(edit, kDesign.UsualClientArea().width, edit.place.width, NoWrap);
}

bool Overlap(const Place& a, const Place& b) {
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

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
  EXPECT_EQ(b.handler, Handler::kButton2Click);
  EXPECT_EQ(kDesign.EditControl(EditField::SS).name, "ss_LabeledEdit");
  EXPECT_EQ(kDesign.ChooserControl(Chooser::kSlot).maximum_after_activation, 90);
  EXPECT_EQ(AccessibleName(kDesign.Control("BitBtn1")), "Close");
  EXPECT_EQ(KindName(ControlKind::kSpinEdit), "spin_edit");
  EXPECT_EQ(kDesign.LabelBox(kDesign.Control("nn_LabeledEdit"), 796, 120, NoWrap),
            (Place{608, 8, 120, 13}));
  EXPECT_EQ(kDesign.UsualClientArea(), (Place{0, 0, 796, 421}));
  EXPECT_THROW(kDesign.Control("Button3"), std::out_of_range);
}

// Every edit field is held by exactly one labelled edit, whose label names
// what the report's line of that field shows; each chooser by one spin edit.
TEST(FormDesign, EachFieldAndChooserHasItsControl) {
  std::set<std::string_view> holders;
  for (EditField field : kEditFields) {
    const FormControl& edit = kDesign.EditControl(field);
    EXPECT_EQ(edit.kind, ControlKind::kLabeledEdit);
    EXPECT_TRUE(holders.insert(edit.name).second);
  }
  int edits = 0;
  for (const FormControl& c : kDesign.controls) edits += c.kind == ControlKind::kLabeledEdit;
  EXPECT_EQ(edits, static_cast<int>(kEditFields.size()));
  // The label of the speed edit and the report's speed line say the same words.
  EXPECT_NE(kDesign.EditControl(EditField::obor0).text.find(Utf8ToCp1251("Число оборотов")),
            std::string_view::npos);
  EXPECT_EQ(kDesign.EditControl(EditField::nazv).text, Utf8ToCp1251("НАЗВАНИЕ ДВИГАТЕЛЯ"));
  EXPECT_EQ(ReportLineOf(EditField::nazv), 1u);
  EXPECT_EQ(ReportLineOf(EditField::bb), 8u);

  const FormControl& slot = kDesign.ChooserControl(Chooser::kSlot);
  const FormControl& group = kDesign.ChooserControl(Chooser::kGroup);
  EXPECT_EQ(slot.name, "SpinEdit1");
  EXPECT_EQ(slot.maximum, kSlotChooserMaximumBeforeActivation);
  EXPECT_EQ(slot.maximum_after_activation, SAM40);
  EXPECT_EQ(slot.handler, Handler::kSpinEdit1Change);
  EXPECT_EQ(group.name, "grup_SE");
  EXPECT_EQ(group.maximum_after_activation, group.maximum);
  EXPECT_EQ(group.handler, Handler::kgrup_SEChange);
  EXPECT_EQ(kDesign.Control("Label3").labels, group.name);
}

// Every control a screen reader reaches has a name of its own.
TEST(FormDesign, EveryControlWithATabStopHasAnAccessibleName) {
  std::set<std::string_view> names;
  for (const FormControl& c : kDesign.controls) {
    if (c.tab_order == kNoTabStop) continue;
    SCOPED_TRACE(std::string(c.name));
    EXPECT_FALSE(AccessibleName(c).empty());
    EXPECT_EQ(AccessibleName(c).find('&'), std::string_view::npos);
    EXPECT_TRUE(names.insert(AccessibleName(c)).second);
  }
  EXPECT_EQ(Cp1251ToUtf8(AccessibleName(kDesign.Control("SpinEdit1"))),
            "Номер двигателя в каталоге");
  EXPECT_EQ(Cp1251ToUtf8(AccessibleName(kDesign.Control("Memo1"))), "Отчет");
}

// A label one line high above its edit while its text fits the room to the
// client area's right edge (at least the edit's width); wider, it wraps at
// that room and grows upwards. At 144 dpi every length of the design is half again.
TEST(FormDesign, LabelBoxKeepsItsGapAndWrapsWhenTooWide) {
  const FormControl& mat = kDesign.Control("mat_LabeledEdit");  // at 608, 192, 121 wide
  const auto three_lines = [](int) { return 39; };
  struct Case {
    int client_width, text_width, dpi;
    Place label;
  };
  const Case cases[] = {
      {796, 100, 96, {608, 176, 100, 13}},    // fits
      {796, 188, 96, {608, 176, 188, 13}},    // exactly the room: one line
      {796, 189, 96, {608, 150, 188, 39}},    // wider: wraps at the room, grows upwards
      {650, 300, 96, {608, 150, 121, 39}},    // a narrow window: the edit's width at least
      {1194, 150, 144, {912, 263, 150, 20}},  // 144 dpi: the design's lengths scaled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text_width);
    EXPECT_EQ(kDesign.LabelBox(mat, c.client_width, c.text_width, three_lines, c.dpi), c.label);
  }
  EXPECT_EQ(kDesign.LabelRoom(mat, 796), 188);
  // A wrapped text of one line keeps the line's height.
  EXPECT_EQ(kDesign.LabelBox(mat, 796, 200, NoWrap).height, 13);
}

// The conversion while compiling gives the bytes the run-time one gives,
// Ё and ё (outside the run of А..я) and both ends of that run included.
TEST(FormDesign, CompiledTextsAreWindows1251) {
  static constexpr Cp1251Literal kLetters = "Ёё АаЯя Zz09 '(,)";
  EXPECT_EQ(kLetters.view(), Utf8ToCp1251("Ёё АаЯя Zz09 '(,)"));
  EXPECT_EQ(kLetters.view().substr(0, 2), "\xA8\xB8");
  for (std::string_view utf8 : {"Расчет времени судового дизеля", "'Число оборотов в мин ",
                                "Вид материала(0- чугун,1-сулумин)", "НАЗВАНИЕ ДВИГАТЕЛЯ"}) {
    SCOPED_TRACE(std::string(utf8));
    const std::string cp1251 = Utf8ToCp1251(utf8);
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
    EXPECT_TRUE(names.insert(c.name).second);
    EXPECT_GT(c.place.width, 0);
    EXPECT_GT(c.place.height, 0);
    EXPECT_TRUE(Inside(c.place, client));
    if (c.kind == ControlKind::kLabeledEdit) {
      EXPECT_TRUE(Inside(LabelPlace(c), client));
    }
  }
  EXPECT_LE(client.width, kDesign.outer.width);
  EXPECT_LE(client.height, kDesign.outer.height);
}

TEST(FormDesign, NoTwoControlsOverlapAndNoLabelCoversAField) {
  for (const FormControl& a : kDesign.controls) {
    for (const FormControl& b : kDesign.controls) {
      if (&a == &b) continue;
      SCOPED_TRACE(std::string(a.name) + " / " + std::string(b.name));
      EXPECT_FALSE(Overlap(a.place, b.place));
      const bool b_is_field =
          b.kind == ControlKind::kLabeledEdit || b.kind == ControlKind::kSpinEdit;
      if (a.kind == ControlKind::kLabeledEdit && b_is_field) {
        EXPECT_FALSE(Overlap(LabelPlace(a), b.place));
      }
    }
  }
}

TEST(FormDesign, TabOrderNumbersEveryControlButTheStaticTextOnce) {
  std::vector<int> order;
  for (const FormControl& c : kDesign.controls) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(c.tab_order == kNoTabStop, c.kind == ControlKind::kStaticText);
    if (c.tab_order != kNoTabStop) order.push_back(c.tab_order);
  }
  std::sort(order.begin(), order.end());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i));
  EXPECT_EQ(kDesign.controls.front().tab_order, 0);  // the focus starts in the memo
}

TEST(FormDesign, SpinEditsStartWithinTheirLimits) {
  for (const FormControl& c : kDesign.controls) {
    SCOPED_TRACE(std::string(c.name));
    if (c.kind != ControlKind::kSpinEdit) {
      EXPECT_EQ(c.minimum, 0);
      EXPECT_EQ(c.maximum, 0);
      continue;
    }
    EXPECT_LT(c.minimum, c.maximum);
    EXPECT_GE(c.maximum_after_activation, c.maximum);
    const int value = ParseInt(c.text);
    EXPECT_GE(value, c.minimum);
    EXPECT_LE(value, c.maximum);
  }
}

}  // namespace
}  // namespace diz
