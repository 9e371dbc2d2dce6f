/*
 * Checks both directions of the Pascal text: AppendPascalString writes names, while ReadSlotLine
 * and ReadSourceTable turn slot lines and whole files back into records or throw SourceTableError
 * with a reason and a line number. Rec builds the record expected from a line, and Describe turns
 * expected and read records into text, so that a mismatch shows in the test's output. The
 * GenBuiltin tests then run the generator as a separate program on an export in a temporary
 * folder, and check the C++ table it writes or the message it stops with.
 */
#include "catalogue/pascal_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

#include "catalogue/export.h"
#include "tests/catalogue/export_cases.h"
#include "tests/child_process.h"
#include "tests/doubles.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

using testing_support::HardCatalogue;
using testing_support::kFirstValueSlot;
using testing_support::kInf;
using testing_support::kNaN;
using testing_support::NameCases;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::ValueCases;
using testing_support::WriteBytes;

// What a decimal too large for a double must read as, with its sign kept.
constexpr double kMax = std::numeric_limits<double>::max();

// A record as the generator reads it: a name, the reals, the codes, every other byte zero.
tdvidiz Rec(std::string_view name, double obor0, double moch0, double DD, double SS,
            std::uint8_t mat, std::uint8_t bb) {
  // The braces zero the bytes no field below sets; Describe compares those too, so leftovers would
  // fail a test.
  tdvidiz r{};
  SetSlotName(r, name);
  r.obor0 = obor0;
  r.moch0 = moch0;
  r.DD = DD;
  r.SS = SS;
  r.mat = mat;
  r.bb = bb;
  return r;
}

// The record as one text: every byte but the reals in hexadecimal, the reals
// exactly (%a, any NaN alike).
std::string Describe(const tdvidiz& s) {
  std::string out;
  char buf[64];
  const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
  for (std::size_t i = 0; i < sizeof s; ++i) {
    // Skips the bytes of the four reals, which lie between obor0 and mat; they are added below in
    // a form that treats NaNs alike.
    if (i >= offsetof(tdvidiz, obor0) && i < offsetof(tdvidiz, mat)) continue;
    std::snprintf(buf, sizeof buf, "%02X ", bytes[i]);
    out += buf;
  }
  for (double v : {s.obor0, s.moch0, s.DD, s.SS}) {
    // %a loses no bits, so neighbouring doubles differ in the text, as do 0 and -0. NaNs may
    // differ in sign or payload, hence the single kNaN.
    std::snprintf(buf, sizeof buf, "| %a ", std::isnan(v) ? kNaN : v);  // one NaN
    out += buf;
  }
  return out;
}

TEST(PascalText, NamesAsStringConstants) {
  // The header's examples; the export's tests cover the longer table.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"K84EF", "'K84EF'"}, {"O'N", "'O''N'"}, {"A\rB", "'A'#13'B'"}, {"\r", "#13"}, {"", "''"},
  };
  for (const auto& [bytes, pascal] : cases) {
    // Starts with text already in the string, to show that the constant is appended and nothing
    // before it is lost.
    std::string out = "(nazv:";
    AppendPascalString(out, bytes);
    EXPECT_EQ(out, "(nazv:" + pascal);
  }
}

TEST(PascalText, ReadsSlotLinesOfEveryExport) {
  struct Case {
    std::string line;
    tdvidiz slot;
  };
  // Holds the same numbers that named() puts into its record, so those cases differ in the name
  // alone.
  const std::string tail = ";obor0:121;moch0:2750;DD:84;SS:180;mat:0;bb:1),";
  auto named = [](std::string_view name) { return Rec(name, 121, 2750, 84, 180, 0, 1); };
  // A name may itself hold the text that ends it. In 'x'';obor0:' the doubled quote keeps the
  // constant open, giving x';obor0: as the name. In 'x';obor0:'';obor0:1 the present form would
  // end the name at x and find no number after obor0:, so the line is read as an older export with
  // the name x';obor0:'. The 400-zero cases stand for 1E395 and 1E-396: the exponent brings
  // neither back into range.
  const std::vector<Case> cases = {
      // As the export writes now.
      {"(nazv:'O''N';obor0:121;moch0:2750;DD:84.5;SS:180;mat:0;bb:1),",
       Rec("O'N", 121, 2750, 84.5, 180, 0, 1)},
      {"(nazv:'K84EF'" + tail, named("K84EF")},
      {"(nazv:''" + tail, named("")},
      {"(nazv:#13" + tail, named("\r")},
      {"(nazv:#0'X'#31" + tail, named(std::string("\0X\x1F", 3))},
      {"(nazv:#013#10'a''''b'#255" + tail, named("\r\na''b\xFF")},
      {"(nazv:''''" + tail, named("'")},
      {"(nazv:'x'';obor0:'" + tail, named("x';obor0:")},
      {"(nazv:'V';obor0:1.0/0.0;moch0:-1.0/0.0;DD:0.0/0.0;SS:1E-5;mat:255;bb:0));",
       Rec("V", kInf, -kInf, kNaN, 0.00001, 255, 0)},
      {"(nazv:'V';obor0:-1.5E20;moch0:1.23E-5;DD:0.0001;SS:4.94065645841247E-324;mat:0;bb:1)",
       Rec("V", -1.5e20, 0.0000123, 0.0001, std::numeric_limits<double>::denorm_min(), 0, 1)},
      // Beyond the double range: the largest double, or zero.
      {"(nazv:'V';obor0:1.79769313486232E308;moch0:-1E400;DD:1E-400;SS:0.1E+1;mat:0;bb:1)",
       Rec("V", kMax, -kMax, 0, 1, 0, 1)},
      {"(nazv:'V';obor0:1" + std::string(400, '0') + "E-5;moch0:0." + std::string(400, '0') +
           "1E5;DD:0;SS:0;mat:0;bb:1)",
       Rec("V", kMax, 0, 0, 0, 0, 1)},
      // As older exports wrote: a comma as the mark, names verbatim, INF and NAN.
      {"(nazv:'O'N';obor0:121;moch0:2750;DD:84,5;SS:180;mat:0;bb:1),",
       Rec("O'N", 121, 2750, 84.5, 180, 0, 1)},
      {"(nazv:'O'NEIL';obor0:121;moch0:2750;DD:84,5;SS:180;mat:0;bb:1),",
       Rec("O'NEIL", 121, 2750, 84.5, 180, 0, 1)},
      {"(nazv:'''" + tail, named("'")},
      {"(nazv:''A''B'" + tail, named("'A''B")},
      {"(nazv:'a'b'c'" + tail, named("a'b'c")},
      {"(nazv:'A\tB\x01'" + tail, named("A\tB\x01")},
      {"(nazv:'x';obor0:'';obor0:1;moch0:2;DD:3;SS:4;mat:5;bb:6)",
       Rec("x';obor0:'", 1, 2, 3, 4, 5, 6)},
      {"(nazv:'V';obor0:INF;moch0:-INF;DD:NAN;SS:-1,5E20;mat:0;bb:1),",
       Rec("V", kInf, -kInf, kNaN, -1.5e20, 0, 1)},
      // Both forms write these bytes alike; the form written now wins.
      {"(nazv:'O''N'" + tail, named("O'N")},
      {"(nazv:'A'#13'B'" + tail, named("A\rB")},
      {"(nazv:'''ABC'''" + tail, named("'ABC'")},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Describe(ReadSlotLine(c.line)), Describe(c.slot)) << c.line;
    } catch (const SourceTableError& e) {
      // Caught inside the loop, so one rejected line is reported with its reason and the remaining
      // cases still run.
      ADD_FAILURE() << c.line << ": " << e.what();
    }
  }
}

TEST(PascalText, RejectsWhatNoExportHolds) {
  // Each line breaks one rule, and the message must name the field where reading stopped. A number
  // needs digits on both sides of its point and after its E; a code must fit a byte, so 256 and -1
  // fail; fields may not be left out, and bb needs its closing bracket.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"(nazv:'ABCDEFGHIJK';obor0:1;moch0:1;DD:1;SS:1;mat:0;bb:1)",
       "name longer than 10 characters"},
      {"(nazv:#1#2#3#4#5#6#7#8#9#10#11;obor0:1;moch0:1;DD:1;SS:1;mat:0;bb:1)",
       "name longer than 10 characters"},
      {"(nazv:'A;obor0:1;moch0:1;DD:1;SS:1;mat:0;bb:1)", "malformed slot line"},
      {"(nazv:#256;obor0:1;moch0:1;DD:1;SS:1;mat:0;bb:1)", "malformed slot line"},
      {"(nazv:K84EF;obor0:1;moch0:1;DD:1;SS:1;mat:0;bb:1)", "malformed slot line"},
      {"(nazv:'A';obor0:12x;moch0:1;DD:1;SS:1;mat:0;bb:1)", "not a number after obor0: 12x"},
      {"(nazv:'A';obor0:1;moch0:.5;DD:1;SS:1;mat:0;bb:1)", "not a number after moch0: .5"},
      {"(nazv:'A';obor0:1;moch0:1;DD:5.;SS:1;mat:0;bb:1)", "not a number after DD: 5."},
      {"(nazv:'A';obor0:1;moch0:1;DD:1;SS:1E;mat:0;bb:1)", "not a number after SS: 1E"},
      {"(nazv:'A';obor0:1;moch0:1;DD:1;SS:1;mat:256;bb:1)",
       "not a whole number from 0 to 255 after mat: 256"},
      {"(nazv:'A';obor0:1;moch0:1;DD:1;SS:1;mat:0;bb:-1)",
       "not a whole number from 0 to 255 after bb: -1"},
      // Read as an older export, the name would have 11 characters: the
      // reason given is the one the present form finds.
      {"(nazv:'ABCDEFGHI''';obor0:1;moch0:1;DD:1;SS:1;mat:0;bb:300)",
       "not a whole number from 0 to 255 after bb: 300"},
      {"(nazv:'A';obor0:1;moch0:1;SS:1;mat:0;bb:1)", "missing DD:"},
      {"(nazv:'A';obor0:1;moch0:1;DD:1;SS:1;mat:0;bb:1", "unterminated bb:"},
      {"(nazv:'A');", "missing ;obor0:"},
      {"nazv:'A';obor0:1;moch0:1;DD:1;SS:1;mat:0;bb:1)", "not a slot line"},
  };
  for (const auto& [line, why] : cases) {
    try {
      ReadSlotLine(line);
      // Reached only when the line was read without an exception.
      ADD_FAILURE() << "read " << line;
    } catch (const SourceTableError& e) {
      EXPECT_EQ(e.what(), why) << line;
      EXPECT_EQ(e.line(), 1) << line;
    }
  }
}

TEST(PascalText, ReadsTheSlotLinesOfAFile) {
  std::string text = SourceTableText(HardCatalogue());
  // Lines may end in LF alone.
  std::string lf_only;
  for (char c : text) {
    // Dropping every CR harms no name: a CR inside a name is written as #13, so raw ones occur
    // only at line ends.
    if (c != '\r') lf_only += c;
  }
  for (const std::string& t : {text, lf_only}) {
    const Catalogue cat(ReadSourceTable(t));
    EXPECT_EQ(SlotName(cat.slot(4)), "O'NEIL");
    // Slot 89 lies past the name and value cases and keeps its record from dvi_.
    EXPECT_EQ(SlotName(cat.slot(89)), "K84EF");
  }

  const std::size_t slot2 = text.find("(nazv:'KSZ90/160A'");  // slot 2, line 9
  ASSERT_NE(slot2, std::string::npos);
  std::string bad = text;
  // 18 is the length of the text searched for: six characters of "(nazv:", two quotes and the ten
  // of the name. The new name has eleven.
  bad.replace(slot2, 18, "(nazv:'KSZ90/160AB'");
  try {
    ReadSourceTable(bad);
    ADD_FAILURE() << "read a name of 11 characters";
  } catch (const SourceTableError& e) {
    EXPECT_EQ(e.line(), 9);
    EXPECT_STREQ(e.what(), "name longer than 10 characters");
  }

  // The last slot line starts here; cutting the text before it leaves 89 good lines.
  const std::size_t last = text.rfind("(nazv:");
  try {
    ReadSourceTable(text.substr(0, last));
    ADD_FAILURE() << "read 89 slots";
  } catch (const SourceTableError& e) {
    // No single line is at fault when the count is wrong, so the line number is 0.
    EXPECT_EQ(e.line(), 0);
    EXPECT_STREQ(e.what(), "expected 90 slot lines, found 89");
  }
}

struct GenRun {
  int code;
  std::string err;
};

// Puts the source into dir as diz0.PAS and runs the generator on it, with table.cpp in the same
// folder as its output. A failing exit code is returned, not reported, so that a test can expect
// it.
GenRun GenBuiltin(const TempDir& dir, const std::string& source) {
  WriteBytes(dir / "diz0.PAS", source);
  const testing_support::ProgramRun run = testing_support::RunProgram(
      DIZ_GEN_BUILTIN, {dir / "diz0.PAS", dir / "table.cpp"}, dir.path().string(), dir / "err.txt");
  // Its messages are text: a Windows program ends their lines in CR LF.
  std::string err;
  for (char c : run.err) {
    // Removes a CR only when an LF follows it; the check for empty guards back() when the text
    // begins with LF.
    if (c == '\n' && !err.empty() && err.back() == '\r') err.pop_back();
    err += c;
  }
  return {run.code, err};
}

TEST(GenBuiltin, WritesTheTableAnExportHolds) {
  TempDir dir;
  const GenRun run = GenBuiltin(dir, SourceTableText(HardCatalogue()));
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> rows;
  std::istringstream in(ReadBytes(dir / "table.cpp"));
  for (std::string line; std::getline(in, line);) {
    // Table rows are told from the rest of the generated source by their indent and brace. They
    // come in slot order, so rows[0] is slot 1.
    if (line.starts_with("    {")) rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), 90u);
  for (std::size_t i = 0; i < NameCases().size(); ++i) {
    std::string head = "    {" + std::to_string(NameCases()[i].bytes.size()) + ", {";
    // unsigned char matters: a signed \xC4 would be widened to a negative int and print as
    // FFFFFFC4.
    for (unsigned char c : NameCases()[i].bytes) {
      char esc[16];
      std::snprintf(esc, sizeof esc, "'\\x%02X', ", c);
      head += esc;
    }
    EXPECT_TRUE(rows[i].starts_with(head + "}, {}, ")) << rows[i];
  }
  // Finds a row by the shown text of its value, which lets NaN find its own case where == could
  // not. Rows count from 0, so slot 41 is rows[40]. An unknown value gives a text that fails the
  // caller's check.
  const auto value_row = [&](double v) {
    for (std::size_t i = 0; i < ValueCases().size(); ++i) {
      if (FormatNum(ValueCases()[i].value, '.') == FormatNum(v, '.')) {
        return rows[kFirstValueSlot - 1 + i];
      }
    }
    return std::string("no such value case");
  };
  // Case 0 in full: name V0 (bytes 56 and 30), then 84.5 four times, which is 1.3203125 * 64, or
  // 0x1.52p+6, then mat 255 and bb 0.
  EXPECT_EQ(value_row(84.5),
            "    {2, {'\\x56', '\\x30', }, {}, 0x1.52p+6, 0x1.52p+6, 0x1.52p+6, "
            "0x1.52p+6, 255, 0, {}},");
  const std::string inf = "std::numeric_limits<double>::infinity()";
  // The comma and space before the value keep a negative infinity from matching here.
  EXPECT_NE(value_row(kInf).find(", " + inf + ", " + inf + ", "), std::string::npos);
  EXPECT_NE(value_row(-kInf).find(", -" + inf + ", -" + inf + ", "), std::string::npos);
  EXPECT_NE(value_row(kNaN).find("std::numeric_limits<double>::quiet_NaN(), 255"),
            std::string::npos);
  // The export's 1.79769313486232E308 is past the double range, yet the row must hold the largest
  // double. The 255 after it is mat, so this is the last real, SS.
  EXPECT_NE(value_row(kMax).find("0x1.fffffffffffffp+1023, 255"), std::string::npos);
}

TEST(GenBuiltin, StopsAtALineItCannotRead) {
  TempDir dir;
  std::string text = SourceTableText(dvi_);
  // The letter O replaces the zero, at equal length, so nothing else in the file moves.
  text.replace(text.find("DD:80;"), 6, "DD:8O;");  // slot 2, line 9
  const GenRun run = GenBuiltin(dir, text);
  EXPECT_EQ(run.code, 1);
  // The message begins with the path as given on the command line, then the line number and the
  // reader's reason.
  EXPECT_EQ(run.err, (dir / "diz0.PAS") + ":9: not a number after DD: 8O\n");
}

}  // namespace
}  // namespace diz
