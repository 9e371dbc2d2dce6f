#include "catalogue/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "core/errors.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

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

TEST(SourceTable, BuiltinTableReproducesTheCheckedInSource) {
  const std::string text = SourceTableText(dvi_, '.');
  EXPECT_EQ(text, ReadBytes(DIZ_SOURCE_TABLE));
  EXPECT_EQ(text.size(), 5746u);
  const auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[0], " unit diz0;");
  EXPECT_EQ(lines[6], " dvi_:array[1..SAM40] of tdvidiz=(");
  EXPECT_EQ(lines[7], "(nazv:'K84EF';obor0:121;moch0:2750;DD:84;SS:180;mat:0;bb:1),");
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

TEST(SourceTable, SlotLinesByContent) {
  Catalogue cat = dvi_;
  tdvidiz& a = cat.slot(1);
  SetSlotName(a, "");
  a.DD = 84.5;
  tdvidiz& b = cat.slot(2);
  SetSlotName(b, "O'NEIL \xC4\xC2\xD1");  // Windows-1251 Cyrillic, apostrophe kept single
  b.mat = 255;
  b.bb = 0;
  b.obor0 = 0.00001;
  b.moch0 = -1.5e20;
  tdvidiz& c = cat.slot(3);
  SetSlotName(c, "KSZ90/160A");
  c.nazv_len = 250;  // damaged length: the ten stored characters

  struct Case {
    char sep;
    int line;
    std::string text;
  };
  const std::vector<Case> cases = {
      {'.', 8, "(nazv:'';obor0:121;moch0:2750;DD:84.5;SS:180;mat:0;bb:1),"},
      {',', 8, "(nazv:'';obor0:121;moch0:2750;DD:84,5;SS:180;mat:0;bb:1),"},
      {'.', 9, "(nazv:'O'NEIL \xC4\xC2\xD1';obor0:1E-5;moch0:-1.5E20;DD:80;SS:160;mat:255;bb:0),"},
      {',', 9, "(nazv:'O'NEIL \xC4\xC2\xD1';obor0:1E-5;moch0:-1,5E20;DD:80;SS:160;mat:255;bb:0),"},
      {'.', 10, "(nazv:'KSZ90/160A';obor0:114;moch0:3410;DD:90;SS:180;mat:0;bb:1),"},
  };
  for (const Case& c : cases) {
    const auto lines = Lines(SourceTableText(cat, c.sep));
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[c.line - 1], c.text) << "line " << c.line << " sep " << c.sep;
  }
  EXPECT_EQ(SourceTableText(cat, ','), SourceTableText(cat, ','));
}

TEST(SourceTable, WriteReplacesTheFileOrLeavesItWhole) {
  TempDir dir;
  const std::string file = dir / "diz0.PAS";
  WriteBytes(file, "old");
  WriteSourceTable(dvi_, file, '.');
  EXPECT_EQ(ReadBytes(file), SourceTableText(dvi_, '.'));

  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_THROW(WriteSourceTable(dvi_, file, ','), IoError);
  EXPECT_EQ(ReadBytes(file), SourceTableText(dvi_, '.'));
}

}  // namespace
}  // namespace diz
