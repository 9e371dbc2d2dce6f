/*
 * Checks the text that SourceTableText makes of a catalogue, first whole against the checked-in
 * source, then line by line against the shared name and value cases. Those tests cut the text with
 * Lines and find a slot's line with SlotLine; they rely on HardCatalogue changing just the names
 * in its first slots. The last two tests read an export back with ReadSourceTable and write one to
 * disk with WriteSourceTable.
 */
#include "catalogue/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "catalogue/pascal_text.h"
#include "errors/errors.h"
#include "tests/catalogue/export_cases.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

using testing_support::HardCatalogue;
using testing_support::kFirstValueSlot;
using testing_support::NameCases;
using testing_support::ReadBytes;
using testing_support::ShowsAlike;
using testing_support::TempDir;
using testing_support::ValueCases;
using testing_support::WriteBytes;

// Cuts at CR LF alone, so a stray CR or LF stays inside its line and spoils the comparison. A last
// line without its CR LF gets a marker, which makes a missing line end visible too.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t eol = text.find("\r\n", at);
    if (eol == std::string::npos) {
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, eol - at));
    at = eol + 2;
  }
  return lines;
}

// Index in Lines() of slot k's line (line 7 + k).
std::size_t SlotLine(int k) {
  return static_cast<std::size_t>(6 + k);
}

TEST(SourceTable, BuiltinTableReproducesTheCheckedInSource) {
  const std::string text = SourceTableText(dvi_);
  EXPECT_EQ(text, ReadBytes(DIZ_SOURCE_TABLE));
  EXPECT_EQ(text.size(), 5746u);
  const auto lines = Lines(text);
  // Seven lines of heading, 90 slot lines at indices 7 to 96, and four closing lines. ASSERT,
  // because the fixed indices below need them all.
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[0], " unit diz0;");
  EXPECT_EQ(lines[6], " dvi_:array[1..SAM40] of tdvidiz=(");
  EXPECT_EQ(lines[7], "(nazv:'K84EF';obor0:121;moch0:2750;DD:84;SS:180;mat:0;bb:1),");
  // n counts lines from 1, hence n - 1: indices 38 to 46 are slots 32 to 40.
  for (int n = 39; n <= 47; ++n) {
    EXPECT_EQ(lines[n - 1], "(nazv:'K84EF';obor0:121;moch0:13750;DD:180;SS:84;mat:0;bb:1),");
  }
  EXPECT_EQ(lines[96], "(nazv:'K84EF';obor0:121;moch0:2750;DD:84;SS:180;mat:0;bb:1));");
  EXPECT_EQ(lines[98], "   implementation   ");
  EXPECT_EQ(lines[100], "  end.");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 96) {
      EXPECT_EQ(lines[i].find("));"), std::string::npos) << i;
    }
  }
}

TEST(SourceTable, NamesArePascalStringConstants) {
  const auto plain = Lines(SourceTableText(dvi_));
  const auto lines = Lines(SourceTableText(HardCatalogue()));
  ASSERT_EQ(lines.size(), 101u);  // no name breaks a line
  for (std::size_t i = 0; i < NameCases().size(); ++i) {
    const std::size_t at = SlotLine(static_cast<int>(i) + 1);
    // The name cases leave the numbers of their slots as in dvi_, so the rest of the expected line
    // comes from the plain export.
    const std::string numbers = plain[at].substr(plain[at].find(";obor0:"));
    EXPECT_EQ(lines[at], "(nazv:" + NameCases()[i].pascal + numbers) << "name case " << i;
  }

  Catalogue damaged = dvi_;
  SetSlotName(damaged.slot(3), "KSZ90/160A");
  // The length byte claims more than the ten bytes a name can hold; the export must stop at ten.
  damaged.slot(3).nazv_len = 250;  // the ten stored characters
  EXPECT_EQ(Lines(SourceTableText(damaged))[SlotLine(3)],
            "(nazv:'KSZ90/160A';obor0:114;moch0:3410;DD:90;SS:180;mat:0;bb:1),");
}

// The export takes no separator: its numbers have a point whatever the user's
// regional settings say.
TEST(SourceTable, NumbersUseAPoint) {
  const Catalogue cat = HardCatalogue();
  const auto lines = Lines(SourceTableText(cat));
  ASSERT_EQ(lines.size(), 101u);
  for (std::size_t i = 0; i < ValueCases().size(); ++i) {
    const std::string& t = ValueCases()[i].pascal;
    EXPECT_EQ(lines[SlotLine(kFirstValueSlot + static_cast<int>(i))],
              "(nazv:'V" + std::to_string(i) + "';obor0:" + t + ";moch0:" + t + ";DD:" + t +
                  ";SS:" + t + ";mat:255;bb:0),");
  }

  // The header's example.
  Catalogue one = dvi_;
  SetSlotName(one.slot(1), "O'N");
  one.slot(1).DD = 84.5;
  EXPECT_EQ(Lines(SourceTableText(one))[SlotLine(1)],
            "(nazv:'O''N';obor0:121;moch0:2750;DD:84.5;SS:180;mat:0;bb:1),");
}

TEST(SourceTable, GeneratorReadsTheExportBack) {
  const Catalogue cat = HardCatalogue();
  const std::string text = SourceTableText(cat);
  const Catalogue back(ReadSourceTable(text));
  for (int k = 1; k <= SAM40; ++k) {
    const tdvidiz& r = cat.slot(k);
    const tdvidiz& s = back.slot(k);
    EXPECT_EQ(SlotName(s), SlotName(r)) << "slot " << k;
    // Compared as shown, not bit for bit: 1.0 / 3 is written with 15 digits and reads back as a
    // slightly different double, and a NaN never equals itself.
    EXPECT_TRUE(ShowsAlike(s.obor0, r.obor0)) << "slot " << k << ": " << s.obor0;
    EXPECT_TRUE(ShowsAlike(s.moch0, r.moch0)) << "slot " << k << ": " << s.moch0;
    EXPECT_TRUE(ShowsAlike(s.DD, r.DD)) << "slot " << k << ": " << s.DD;
    EXPECT_TRUE(ShowsAlike(s.SS, r.SS)) << "slot " << k << ": " << s.SS;
    EXPECT_EQ(s.mat, r.mat) << "slot " << k;
    EXPECT_EQ(s.bb, r.bb) << "slot " << k;
  }
  // Rounding happens once: exporting what was read back gives the same text.
  EXPECT_EQ(SourceTableText(back), text);
}

TEST(SourceTable, WriteReplacesTheFileOrLeavesItWhole) {
  TempDir dir;
  const std::string file = dir / "diz0.PAS";
  WriteBytes(file, "old");
  WriteSourceTable(HardCatalogue(), file);
  EXPECT_EQ(ReadBytes(file), SourceTableText(HardCatalogue()));

  // With the file read-only the write must throw, and the bytes of the first write must still be
  // there.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_THROW(WriteSourceTable(dvi_, file), IoError);
  EXPECT_EQ(ReadBytes(file), SourceTableText(HardCatalogue()));
}

}  // namespace
}  // namespace diz
