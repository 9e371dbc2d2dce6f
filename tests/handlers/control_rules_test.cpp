// The rules of the form's edits and spin edits, which hold for every toolkit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "handlers/edit_rules.h"
#include "handlers/spin_rules.h"

namespace diz {
namespace {

TEST(EditRules, AnInsertedTextKeepsItsFirstLine) {
  struct Case {
    std::u16string before, after;
    std::size_t cursor;
    EditText kept;
  };
  const Case cases[] = {
      {u"XYZ", u"XYAB\nCD\nEFZ", 10, {u"XYABZ", 4}},  // pasted between Y and Z
      {u"", u"AB\nCD\nEF", 8, {u"AB", 2}},            // LF
      {u"", u"AB\r\nCD", 6, {u"AB", 2}},              // CR LF
      {u"", u"AB\rCD", 5, {u"AB", 2}},                // CR only
      {u"K84EF", u"\r\nAB", 4, {u"", 0}},             // all selected, a leading break: empty
      {u"XYZ", u"XYZ\nQZ", 5, {u"XYZZ", 3}},          // "Z\nQ" pasted after Y: the cursor tells
      {u"AB", u"ABC", 3, {u"ABC", 3}},                // no line break: as it is
      {u"\xD83D\xDE00", u"\xD83D\xDE00\n", 3, {u"\xD83D\xDE00", 2}},  // a pair stays whole
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepFirstLine(c.before, c.after, c.cursor), c.kept)
        << std::string(c.after.begin(), c.after.end());
  }
}

TEST(SpinRules, HeaderExampleAndEdges) {
  EXPECT_EQ(SpinValue("12", 1), 12);
  EXPECT_EQ(SpinValue("", 1), 1);
  EXPECT_EQ(SpinValue("-", 1), 1);
  EXPECT_EQ(SpinValue(".", 1), 1);
  EXPECT_EQ(SpinValue("-7", 1), -7);
  EXPECT_EQ(SpinStep("90", +1, 1, 90), "90");
  EXPECT_EQ(SpinStep("5", +1, 1, 90), "6");
  EXPECT_EQ(SpinStep("", -1, 1, 90), "1");
  EXPECT_EQ(SpinStep("500", -1, 1, 90), "90");
  EXPECT_EQ(SpinStep("2147483647", +1, 5, 5), "2147483647");  // equal limits bound nothing
  EXPECT_EQ(SpinCorrection("95", 1, 90), "90");
  EXPECT_EQ(SpinCorrection("-3", 1, 90), "1");
  EXPECT_EQ(SpinCorrection("45", 1, 90), std::nullopt);
  EXPECT_EQ(SpinCorrection("", 1, 90), std::nullopt);
  EXPECT_EQ(SpinCorrection("95", 5, 5), std::nullopt);
  for (char32_t c : {U'0', U'9', U'+', U'-', U'.', U'\b', U'\x16'})
    EXPECT_TRUE(SpinAccepts(c, '.'));
  for (char32_t c : {U'a', U',', U' ', U'\r', U'\n', U'Ж'}) EXPECT_FALSE(SpinAccepts(c, '.'));
  EXPECT_TRUE(SpinAccepts(U',', ','));
}

}  // namespace
}  // namespace diz
