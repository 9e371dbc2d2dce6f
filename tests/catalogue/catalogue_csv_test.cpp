/*
 * Checks the catalogue's CSV text in both directions: what the export writes, what the import
 * takes back, and what it says about text it refuses. Most tests build a catalogue or a text, pass
 * it through CatalogueCsv or ImportCatalogueCsv, and compare the result with a catalogue held in
 * memory, often byte by byte, since == on doubles cannot tell -0 from 0 or match a NaN. An import
 * works over a base catalogue and hands back a copy with its rows stored, or, if there is a fault,
 * the base unchanged and a list of messages. The built-in table dvi_ is the usual base.
 */
#include "catalogue/catalogue_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "errors/errors.h"
#include "tests/catalogue_image.h"
#include "tests/doubles.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

using testing_support::Image;
using testing_support::kInf;
using testing_support::kNaN;
using testing_support::TempDir;
using testing_support::WriteBytes;
constexpr const char* kHeader = "slot,nazv,obor0,moch0,DD,SS,mat,bb\n";

// ---- the export

TEST(CatalogueCsv, HeaderExampleHolds) {
  // Nothing tells the import how this text is written: the semicolons and the comma in 90,5 have
  // to be recognised from the text, and DD found by its name although it stands second.
  CsvImport in = ImportCatalogueCsv(
      "slot;DD;nazv;obor0;moch0;SS;mat;bb\n6;90,5;\"A;B\";122;2900;155;0;1\n", "fleet.csv", dvi_);
  // The streamed message is evaluated only when the assertion fails, so errors[0] is never read
  // from an empty list. The same pattern recurs below.
  ASSERT_TRUE(in.errors.empty()) << in.errors[0];
  EXPECT_EQ(in.catalogue.slot(6).DD, 90.5);
  EXPECT_EQ(SlotName(in.catalogue.slot(6)), "A;B");
  EXPECT_TRUE(in.stored.Contains(6));
  EXPECT_FALSE(in.stored.Contains(5));
  // Compares the whole record, gap bytes included: a slot that no row names must not be touched at
  // all.
  EXPECT_EQ(std::memcmp(&in.catalogue.slot(5), &dvi_.slot(5), sizeof(tdvidiz)), 0);

  // Two faults in one row are both reported. The bad slot number does not stop the check of bb,
  // and the two messages come in column order.
  const CsvImport bad =
      ImportCatalogueCsv("slot,nazv,obor0,moch0,DD,SS,mat,bb\n91,X,1,2,3,4,0,256\n", "f.csv", dvi_);
  EXPECT_EQ(bad.errors,
            (std::vector<std::string>{"f.csv:2: slot: '91' is not a slot number from 1 to 90",
                                      "f.csv:2: bb: '256' is not a whole number from 0 to 255"}));
  EXPECT_EQ(bad.catalogue, dvi_);
  EXPECT_TRUE(bad.stored.empty());
}

TEST(CatalogueCsv, BuiltInTableAsASpreadsheetSeesIt) {
  const std::string text = CatalogueCsv(dvi_);
  // 73 characters are the header with its CR LF (36), the first row with its own (29) and the 8
  // that open the second row.
  EXPECT_EQ(text.substr(0, 73),
            "slot,nazv,obor0,moch0,DD,SS,mat,bb\r\n1,K84EF,121,2750,84,180,0,1\r\n2,K80GF,");
  EXPECT_NE(text.find("\r\n6,RND90,122,2900,90,155,0,1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n10,KSZ90/160A,122,3210,90,160,0,1\r\n"), std::string::npos);
  const std::string last = "\r\n90,K84EF,121,2750,84,180,0,1\r\n";
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  int lines = 0;
  for (char c : text) lines += c == '\n';
  // One header and 90 rows. Counting line feeds works here because no built-in name holds a line
  // break.
  EXPECT_EQ(lines, 91);

  Catalogue cat = dvi_;
  cat.slot(6).DD = 90.5;
  // This name holds both possible separators and two quotes, so it must be quoted in either form
  // of the file, with each inner quote doubled.
  SetSlotName(cat.slot(7), "A;B,\"C\"");
  SetSlotName(cat.slot(8), "\xC4\xE8\xE7\xE5\xEB\xFC");  // "Дизель" in Windows-1251
  // With a decimal comma the cells are separated by semicolons. Otherwise 90,5 would read as two
  // cells.
  const std::string comma = CatalogueCsv(cat, {CsvEncoding::kUtf8, true});
  EXPECT_EQ(comma.substr(0, 36), "slot;nazv;obor0;moch0;DD;SS;mat;bb\r\n");
  EXPECT_NE(comma.find("\r\n6;RND90;122;2900;90,5;155;0;1\r\n"), std::string::npos);
  EXPECT_NE(comma.find("\r\n7;\"A;B,\"\"C\"\"\";122;"), std::string::npos);
  EXPECT_NE(comma.find("\r\n8;Дизель;108;"), std::string::npos);
  // In Windows-1251 the name's bytes go out just as the slot holds them, while the UTF-8 export
  // above had to convert them.
  const std::string point = CatalogueCsv(cat, {CsvEncoding::kCp1251, false});
  EXPECT_NE(point.find("\r\n7,\"A;B,\"\"C\"\"\",122,"), std::string::npos);
  EXPECT_NE(point.find("\r\n8,\xC4\xE8\xE7\xE5\xEB\xFC,108,"), std::string::npos);
}

// ---- there and back

// Slot k of a catalogue built from lists of names and values, cycling through each.
Catalogue Cycling(const std::vector<std::string>& names, const std::vector<double>& reals) {
  Catalogue cat = dvi_;
  for (int k = 1; k <= SAM40; ++k) {
    tdvidiz& r = cat.slot(k);
    const auto at = [&](int i) {
      // Each slot takes the next four values of the list. With ten values slot 1 gets indices 4 to
      // 7 and slot 2 gets 8, 9, 0 and 1; with four values every slot gets the same four, in field
      // order.
      return reals[static_cast<std::size_t>(k * 4 + i) % reals.size()];
    };
    r.obor0 = at(0);
    r.moch0 = at(1);
    r.DD = at(2);
    r.SS = at(3);
    // The cast keeps the low eight bits, which spreads the codes over the byte's range: slot 7
    // gives 259, stored as 3.
    r.mat = static_cast<std::uint8_t>(k * 37);
    r.bb = static_cast<std::uint8_t>(255 - k);
    SetSlotName(r, names[static_cast<std::size_t>(k) % names.size()]);
  }
  return cat;
}

// Every byte at random: gaps, stale name bytes, names of any byte but zero,
// any double (NaNs as the one a store writes), any code.
Catalogue Random(unsigned seed) {
  // A fixed seed gives the same catalogue on every run and platform, because the standard
  // prescribes this generator's output. A failure can therefore be repeated.
  std::mt19937_64 random(seed);
  Catalogue cat;
  for (std::size_t i = 0; i < Catalogue::kBytes; ++i) {
    cat.bytes()[i] = static_cast<std::byte>(random());
  }
  for (int k = 1; k <= SAM40; ++k) {
    tdvidiz& r = cat.slot(k);
    // A random length byte could run past the end of the name field, so the length is brought into
    // 0 to kNameMax.
    r.nazv_len = static_cast<std::uint8_t>(random() % (kNameMax + 1));
    for (char& c : r.nazv) {
      // A zero byte in the text makes the import refuse the whole file as not being text, so no
      // name may hold one.
      if (c == '\0') c = '0';
    }
    for (double* v : {&r.obor0, &r.moch0, &r.DD, &r.SS}) {
      // NaN has many bit patterns, and the round trip is compared byte for byte. Without this, a
      // random NaN with other bits would fail the comparison although it is still a NaN.
      if (std::isnan(*v)) *v = kNaN;
    }
  }
  return cat;
}

// Holds a function rather than a catalogue, so that each sample is built when the test asks for
// it. The text names the sample in a failure's trace.
struct Sample {
  const char* what;
  std::function<Catalogue()> make;
};

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid.
const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"the built-in table", [] { return dvi_; }},
      {"fractions and exponents",
       [] {
         // These need more than the 15 digits of the report formats: 9999999999999998 rounded to
         // 15 digits would come back as 1e16.
         return Cycling({"A"}, {0.1, 1.0 / 3, 2900.75, 1e-5, 1.25e20, 6.02214076e23, 2.5e-300,
                                123456789.123456789, 0.00012, 9999999999999998.0});
       }},
      {"zeros, subnormals and the extremes",
       [] {
         // The edges of the format: both zeros, the smallest subnormal, the largest subnormal
         // (negative) and the smallest normal number, the largest finite values of either sign,
         // the infinities and NaN.
         return Cycling({"Z"},
                        {-0.0, 0.0, 5e-324, -2.2250738585072009e-308, 2.2250738585072014e-308,
                         1.7976931348623157e308, -1.7976931348623157e308, kInf, -kInf, kNaN});
       }},
      {"names that need quotes",
       [] {
         // Besides quotes, separators and all three kinds of line break, the list has an empty
         // name, one with blanks at both ends that must not be trimmed, one that fills all ten
         // characters, and one with control characters.
         return Cycling({"O\"N", "\"", "A,B", "A;B", "A\nB", "A\r\nB", "A\rB", "\"\"\"", "",
                         " lead ", "ABCDEFGHIJ", "x\x01y\x7F"},
                        {122, 2900, 90, 155});
       }},
      {"Windows-1251 letters",
       [] {
         // In the last name the two digits after \xCD are written as escapes as well, because a
         // hex escape takes in every hex digit that follows it. \x98, which Windows-1251 leaves
         // unassigned, must still come back as itself.
         return Cycling({"\xC4\xE8\xE7\xE5\xEB\xFC", "\xA8\xB8\xAA\xBA", "\x88\x98\xB9",
                         "\x80\x81\xFF\xC0\xDF", "6\xD7\xCD\x32\x36/34"},
                        {121, 2750, 84, 180});
       }},
      {"stale name bytes and gap bytes",
       [] {
         Catalogue cat = dvi_;
         for (int k = 1; k <= SAM40; ++k) {
           // The full-length name goes in first so that the shorter one leaves its tail behind:
           // slot 3 ends up with the bytes qqqDEFGHIJ and length 3, slot 10 with length 0 and all
           // ten old characters.
           SetSlotName(cat.slot(k), "ABCDEFGHIJ");
           SetSlotName(cat.slot(k), std::string(static_cast<std::size_t>(k % 10), 'q'));
           // The gaps hold a value that differs from slot to slot, so bytes moved to the wrong
           // slot would show.
           std::memset(cat.slot(k).gap1, k, sizeof cat.slot(k).gap1);
           std::memset(cat.slot(k).gap2, 255 - k, sizeof cat.slot(k).gap2);
         }
         return cat;
       }},
      {"random bytes 1", [] { return Random(1); }},
      {"random bytes 2", [] { return Random(2); }},
      {"random bytes 3", [] { return Random(3); }},
  };
  return samples;
}

// Export, then import over the same catalogue: byte for byte the same, in each
// encoding with each separator, the encoding and the mark given or detected.
// Over another catalogue (zero bytes), the seven fields of every slot arrive.
TEST(CatalogueCsv, ThereAndBackBitForBit) {
  for (const Sample& sample : Samples()) {
    const Catalogue cat = sample.make();
    for (CsvEncoding encoding : {CsvEncoding::kUtf8, CsvEncoding::kCp1251}) {
      for (bool comma : {false, true}) {
        for (bool given : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << sample.what << (encoding == CsvEncoding::kUtf8 ? ", UTF-8" : ", cp1251")
                       << (comma ? ", decimal comma" : ", decimal point")
                       << (given ? ", given" : ", detected"));
          const std::string text = CatalogueCsv(cat, {encoding, comma});
          CsvReadOptions read;
          // Left at its defaults, read makes the import work out the encoding and the decimal mark
          // from the text alone.
          if (given) read = {encoding, comma ? ',' : '.'};
          // The base is the exported catalogue itself. The CSV has no column for gap bytes or
          // stale name bytes, so only the base can supply them, and the whole image can match only
          // if the import leaves them alone.
          const CsvImport same = ImportCatalogueCsv(text, "c.csv", cat, read);
          ASSERT_TRUE(same.errors.empty()) << same.errors[0];
          EXPECT_EQ(Image(same.catalogue), Image(cat));
          for (int k = 1; k <= SAM40; ++k) ASSERT_TRUE(same.stored.Contains(k));

          // Over the same catalogue, a field that was never stored would go unnoticed. Over zero
          // bytes, a field can be right only if it came from the text.
          const CsvImport other = ImportCatalogueCsv(text, "c.csv", Catalogue(), read);
          ASSERT_TRUE(other.errors.empty()) << other.errors[0];
          for (int k = 1; k <= SAM40; ++k) {
            const tdvidiz& a = cat.slot(k);
            const tdvidiz& b = other.catalogue.slot(k);
            // The views cover only the characters within the length. The stale bytes behind it
            // differ here and are not meant to travel.
            EXPECT_EQ(SlotNameView(a), SlotNameView(b)) << "slot " << k;
            // The 32 bytes are the four doubles from obor0 to SS, which lie side by side in the
            // record. Comparing bytes also checks the sign of -0 and the bits of NaN.
            EXPECT_EQ(std::memcmp(&a.obor0, &b.obor0, 32), 0) << "slot " << k;
            EXPECT_EQ(a.mat, b.mat);
            EXPECT_EQ(a.bb, b.bb);
            EXPECT_EQ(b.gap1[0] | b.gap2[0], 0);
          }
        }
      }
    }
  }
}

// A row is a store into its slot: the length byte and the name's characters,
// the four reals and the two codes; the name bytes past the new length, the
// gaps and every slot not named stay as they were.
TEST(CatalogueCsv, RowsStoreIntoTheirSlotsOnly) {
  // Slot 4 is given a full name and marked gaps, so that any byte written outside the row's own
  // fields changes the image.
  Catalogue base = dvi_;
  SetSlotName(base.slot(4), "ABCDEFGHIJ");
  std::memset(base.slot(4).gap1, 0xAA, sizeof base.slot(4).gap1);
  std::memset(base.slot(4).gap2, 0xBB, sizeof base.slot(4).gap2);
  const CsvImport in =
      ImportCatalogueCsv(std::string(kHeader) + "4,xy,1,2,3,4,5,6\n9,,7,8,9,10,0,0\n", "f", base);
  ASSERT_TRUE(in.errors.empty()) << in.errors[0];
  Catalogue expected = base;
  tdvidiz& four = expected.slot(4);
  four.nazv_len = 2;
  four.nazv[0] = 'x';
  four.nazv[1] = 'y';  // "CDEFGHIJ" stay behind the length
  four.obor0 = 1, four.moch0 = 2, four.DD = 3, four.SS = 4, four.mat = 5, four.bb = 6;
  tdvidiz& nine = expected.slot(9);
  // An empty name is a valid value, unlike an empty number cell: it sets the length to 0 and
  // leaves the old characters in place.
  nine.nazv_len = 0;
  nine.obor0 = 7, nine.moch0 = 8, nine.DD = 9, nine.SS = 10, nine.mat = 0, nine.bb = 0;
  EXPECT_EQ(Image(in.catalogue), Image(expected));
  for (int k = 1; k <= SAM40; ++k) EXPECT_EQ(in.stored.Contains(k), k == 4 || k == 9) << k;

  // The rows themselves, in the file's order, for a caller that stores them
  // into slots of its own.
  const CsvRows rows =
      ReadCatalogueCsv(std::string(kHeader) + "9,,7,8,9,10,0,0\n4,xy,1,2,3,4,5,6\n", "f");
  // Must stop the test on failure, since the lines below index both rows. The rows come back as 9
  // and then 4, not sorted by slot.
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[0].slot, 9);
  EXPECT_EQ(rows.rows[1].slot, 4);
  EXPECT_EQ(rows.rows[1].nazv, "xy");
  EXPECT_EQ(rows.rows[1].SS, 4);
  EXPECT_EQ(rows.rows[1].bb, 6);

  // A file with only its header stores nothing.
  const CsvImport none = ImportCatalogueCsv(kHeader, "f", base);
  EXPECT_TRUE(none.errors.empty());
  EXPECT_TRUE(none.stored.empty());
  EXPECT_EQ(none.catalogue, base);
}

// What a spreadsheet or a text editor may make of the same table: line ends,
// a byte order mark, no end on the last line, blank rows, quotes everywhere,
// a name over two lines, blanks around numbers, columns in another order.
TEST(CatalogueCsv, SpreadsheetVariantsReadTheSame) {
  Catalogue expected = dvi_;
  tdvidiz& r = expected.slot(3);
  // The line break inside the quotes belongs to the name and must arrive as CR LF even where the
  // file's own lines end in LF or CR. The doubled quote in the texts stands for the single one
  // here.
  SetSlotName(r, "A\r\nB\"C");
  r.obor0 = 0.5, r.moch0 = -0.0, r.DD = 1e-5, r.SS = kInf, r.mat = 1, r.bb = 2;
  const struct {
    const char* what;
    std::string text;
    CsvReadOptions options;
  } cases[] = {
      {"LF", "slot,nazv,obor0,moch0,DD,SS,mat,bb\n3,\"A\r\nB\"\"C\",0.5,-0,1e-5,inf,1,2\n", {}},
      {"CR LF, no end",
       "slot,nazv,obor0,moch0,DD,SS,mat,bb\r\n3,\"A\r\nB\"\"C\",0.5,-0,1e-5,inf,1,2",
       {}},
      {"CR", "slot,nazv,obor0,moch0,DD,SS,mat,bb\r3,\"A\r\nB\"\"C\",0.5,-0,1e-5,inf,1,2\r", {}},
      {"BOM and blank rows",
       "\xEF\xBB\xBF\r\nslot,nazv,obor0,moch0,DD,SS,mat,bb\r\n\r\n,,,,,,,\r\n"
       "3,\"A\r\nB\"\"C\",0.5,-0,1e-5,inf,1,2\r\n\r\n\r\n",
       {}},
      {"all quoted",
       R"("slot","nazv","obor0","moch0","DD","SS","mat","bb")"
       "\n\"3\",\"A\r\nB\"\"C\",\"0.5\",\"-0\",\"1e-5\",\"inf\",\"1\",\"2\"\n",
       {}},
      {"shuffled, semicolons, decimal comma",
       "bb;SS;DD;moch0;obor0;nazv;slot;mat\n2;INF;1E-5;-0,0;0,5;\"A\r\nB\"\"C\";3;1\n",
       {}},
      {"semicolons, decimal point detected",
       "slot;nazv;obor0;moch0;DD;SS;mat;bb\n3;\"A\r\nB\"\"C\";0.5;-0;0.00001;+Infinity;1;2\n",
       {}},
      {"commas, decimal comma quoted",
       "slot,nazv,obor0,moch0,DD,SS,mat,bb\n3,\"A\r\nB\"\"C\",\"0,5\",-0,1e-5,inf,1,2\n",
       {}},
      {"blanks around numbers",
       " slot , nazv ,obor0,moch0,DD,SS,mat,bb\n 3 ,\"A\r\nB\"\"C\", 0.5 ,\t-0,1e-5 , inf,  1,2 \n",
       {}},
      {"cp1251 given with a point",
       "slot,nazv,obor0,moch0,DD,SS,mat,bb\n3,\"A\r\nB\"\"C\",0.5,-0,1e-5,inf,1,2\n",
       {CsvEncoding::kCp1251, '.'}},
  };
  // An empty options value leaves encoding and mark to be detected. Comparing images makes the
  // sign of -0 count in every variant, including the one that writes it as -0,0.
  for (const auto& c : cases) {
    const CsvImport in = ImportCatalogueCsv(c.text, "f", dvi_, c.options);
    ASSERT_TRUE(in.errors.empty()) << c.what << ": " << in.errors[0];
    EXPECT_EQ(Image(in.catalogue), Image(expected)) << c.what;
  }
}

// The same name has to arrive as the same six Windows-1251 bytes, whether the file holds it in
// that encoding, in UTF-8, or in UTF-8 behind a byte order mark.
TEST(CatalogueCsv, EncodingIsGivenOrDetected) {
  const std::string cp1251 = std::string(kHeader) + "1,\xC4\xE8\xE7\xE5\xEB\xFC,1,2,3,4,0,1\n";
  const std::string utf8 = std::string(kHeader) + "1,Дизель,1,2,3,4,0,1\n";
  for (const std::string& text : {cp1251, utf8, "\xEF\xBB\xBF" + utf8}) {
    const CsvImport in = ImportCatalogueCsv(text, "f", dvi_);
    ASSERT_TRUE(in.errors.empty()) << in.errors[0];
    EXPECT_EQ(SlotName(in.catalogue.slot(1)), "\xC4\xE8\xE7\xE5\xEB\xFC");
  }
  // Given as cp1251, UTF-8 bytes are that many Windows-1251 characters.
  const CsvImport as_cp1251 = ImportCatalogueCsv(utf8, "f", dvi_, {CsvEncoding::kCp1251, {}});
  // Each of the six letters takes two bytes in UTF-8, so read as Windows-1251 the name has 12
  // characters and no longer fits. The message shows it as those 12 characters.
  EXPECT_EQ(as_cp1251.errors, std::vector<std::string>{
                                  "f:2: nazv: 'Р”РёР·РµР»СЊ' has 12 characters; a slot holds 10"});
  // A byte order mark means UTF-8 whatever is given.
  const CsvImport bom =
      ImportCatalogueCsv("\xEF\xBB\xBF" + utf8, "f", dvi_, {CsvEncoding::kCp1251, {}});
  EXPECT_TRUE(bom.errors.empty());
}

// ---- faults

// One fault per case, with the message it gives; the catalogue stays the base.
TEST(CatalogueCsv, EachFaultIsNamedByFileLineAndColumn) {
  // A std::string, because adding two plain literals with + would not compile. It is 35 characters
  // long, so the zero byte after "1,K" in the third case stands at offset 38.
  const std::string h = kHeader;
  const std::string good = "1,K,121,2750,84,180,0,1\n";
  const struct {
    std::string text;
    std::vector<std::string> errors;
    // The default lets a case omit the options, and its encoding and mark are then detected.
    CsvReadOptions options = {};
  } cases[] = {
      // the file
      {"", {"f.csv: the file is empty"}},
      {"\r\n\n  \n", {"f.csv: no header line (slot, nazv, obor0, moch0, DD, SS, mat, bb)"}},
      {h + std::string("1,K\0X,1,2,3,4,0,1\n", 18),
       {"f.csv: not a text file (a zero byte at offset " + std::to_string(h.size() + 3) + ")"}},
      {std::string("\xFF\xFEs\0l\0o\0t\0", 10),
       {"f.csv: UTF-16 text; save the table as CSV in UTF-8 or Windows-1251"}},
      {std::string(kMaxCsvBytes + 1, ' '),
       {"f.csv: larger than 1048576 bytes; a catalogue CSV takes a few kilobytes"}},
      // the header
      {"slot,nazv,obor0,moch0,DD,SS,mat,bb,Notes\n",
       {"f.csv:1: 'Notes': not a column of the catalogue (slot, nazv, obor0, moch0, DD, SS, mat, "
        "bb)"}},
      {"slot,nazv,obor0,moch0,DD,SS,mat,bb,DD\n" + good,
       {"f.csv:1: 'DD': the column appears twice"}},
      {"slot,nazv,obor0,moch0,dd,SS,bb\n" + good,
       {"f.csv:1: 'dd': not a column of the catalogue (slot, nazv, obor0, moch0, DD, SS, mat, bb)",
        "f.csv:1: DD: the header lacks this column", "f.csv:1: mat: the header lacks this column"}},
      {std::string(100, ',') + "x\n",
       {"f.csv:1: the header has 101 cells; a catalogue CSV has the columns slot, nazv, obor0, "
        "moch0, DD, SS, mat, bb"}},
      // rows
      {h + "1,K,121,2750,84,180,0\n", {"f.csv:2: the row has 7 cells where the header has 8"}},
      {h + "1,K,121,2750,84,180,0,1,\n", {"f.csv:2: the row has 9 cells where the header has 8"}},
      {h + "1,K,121,2750,84,180,0,1\n1,L,121,2750,84,180,0,1\n",
       {"f.csv:3: slot: slot 1 is also on line 2"}},
      // cells
      {h + "0,K,1,2,3,4,0,1\n", {"f.csv:2: slot: '0' is not a slot number from 1 to 90"}},
      {h + "1.0,K,1,2,3,4,0,1\n", {"f.csv:2: slot: '1.0' is not a slot number from 1 to 90"}},
      {h + " ,K,1,2,3,4,0,1\n", {"f.csv:2: slot: the cell is empty"}},
      {h + "1,K,,2,3,4,0,1\n", {"f.csv:2: obor0: the cell is empty"}},
      {h + "1,K,1,2 kW,3,4,0,1\n", {"f.csv:2: moch0: '2 kW' is not a number"}},
      {h + "1,K,1,2,1e400,4,0,1\n", {"f.csv:2: DD: '1e400' is outside the range of a double"}},
      {h + "1,K,1,2,3,-1e-999,0,1\n", {"f.csv:2: SS: '-1e-999' is outside the range of a double"}},
      {h + "1,K,1,2,3,\"4,5\",0,1\n",
       {"f.csv:2: SS: '4,5' is not a number; the decimal mark of this file is '.'"},
       {{}, '.'}},
      {"slot;nazv;obor0;moch0;DD;SS;mat;bb\n1;K;1,5;2.5;3;4;0;1\n",
       {"f.csv:2: moch0: '2.5' is not a number; the decimal mark of this file is ','"}},
      {h + "1,K,1,2,3,4,-1,1\n", {"f.csv:2: mat: '-1' is not a whole number from 0 to 255"}},
      {h + "1,K,1,2,3,4,0,1.0\n", {"f.csv:2: bb: '1.0' is not a whole number from 0 to 255"}},
      {h + "1,K,1,2,3,4,0,\n", {"f.csv:2: bb: the cell is empty"}},
      {h + "1,ABCDEFGHIJK,1,2,3,4,0,1\n",
       {"f.csv:2: nazv: 'ABCDEFGHIJK' has 11 characters; a slot holds 10"}},
      {h + "1,ДизельДвига,1,2,3,4,0,1\n",
       {"f.csv:2: nazv: 'ДизельДвига' has 11 characters; a slot holds 10"}},
      {h + "1,K✓,1,2,3,4,0,1\n", {"f.csv:2: nazv: '✓' is not a Windows-1251 character"}},
      {h + "1,K\xE9t\xE9,1,2,3,4,0,1\n",
       {"f.csv:2: nazv: not UTF-8 text (byte 2 of the cell)"},
       {CsvEncoding::kUtf8, {}}},
      {h + "1,K\"L,1,2,3,4,0,1\n",
       {"f.csv:2: nazv: a quote inside a cell that does not start with one"}},
      {h + "1,\"K\"L,1,2,3,4,0,1\n", {"f.csv:2: nazv: text after the closing quote"}},
      {h + "1,\"K,1,2,3,4,0,1\n",
       {"f.csv:2: nazv: the quote that opens the cell is not closed by the end of the file"}},
      {h + "1,\"two\nlines\",1,2,3,x,0,1\n", {"f.csv:3: SS: 'x' is not a number"}},
      // a line break inside a quoted name is one line, whichever it is
      {h + "1,\"A\r\nB\",1,2,3,4,0,1\r\n2,K,1,2,3,x,0,1\r\n", {"f.csv:4: SS: 'x' is not a number"}},
      {h + "1,\"A\nB\",1,2,3,4,0,1\r\n2,K,1,2,3,x,0,1\r\n", {"f.csv:4: SS: 'x' is not a number"}},
      {h + "1,\"A\rB\",1,2,3,4,0,1\r\n2,K,1,2,3,x,0,1\r\n", {"f.csv:4: SS: 'x' is not a number"}},
      {h + "1,\"a very long name indeed, with a line\nbreak\",1,2,3,4,0,1\n",
       {"f.csv:2: nazv: 'a very long name indeed,...' has 42 characters; a slot holds 10"}},
  };
  for (const auto& c : cases) {
    const CsvImport in = ImportCatalogueCsv(c.text, "f.csv", dvi_, c.options);
    // Only the start of the text is printed on failure, since one case is over a mebibyte long.
    EXPECT_EQ(in.errors, c.errors) << c.text.substr(0, 80);
    // Valid rows are not stored either when another row is at fault: in the duplicate-slot case
    // the first row is good, yet the base comes back unchanged.
    EXPECT_EQ(in.catalogue, dvi_);
    EXPECT_TRUE(in.stored.empty());
  }
}

// Every fault of the file, in the order of the lines; more than 90 rows is one.
TEST(CatalogueCsv, EveryFaultIsListed) {
  std::string text = kHeader;
  for (int k = 1; k <= SAM40; ++k) text += std::to_string(k) + ",K,1,2,3,4,0,1\n";
  // The leading line feed ties the search to the start of a row. Without it "5,K,1" could also
  // match inside the row of slot 15.
  text.replace(text.find("\n5,K,1"), 6, "\n5,K,x");
  text.replace(text.find("\n7,K,1,2,3"), 10, "\n7,K,1,2,y");
  text += "1,K,1,2,3,4,0,1\n";
  const CsvImport in = ImportCatalogueCsv(text, "f.csv", dvi_);
  EXPECT_EQ(in.errors,
            (std::vector<std::string>{"f.csv:6: obor0: 'x' is not a number",
                                      "f.csv:8: DD: 'y' is not a number",
                                      "f.csv:92: more than 90 rows; the catalogue has 90 slots"}));
}

// A file beyond the cap is read only to the cap and one byte more.
TEST(CatalogueCsv, ALargeFileIsNotReadWhole) {
  TempDir dir;
  const std::string path = dir / "big.csv";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(kHeader, f);
    // Seeking past the end and writing one byte gives the file its full length without writing the
    // bytes between, which read back as zeros.
    std::fseek(f, 64L << 20, SEEK_SET);  // 64 MiB, mostly a hole
    std::fputc('\n', f);
    std::fclose(f);
  }
  const std::string bytes = ReadCsvFile(path);
  // The one extra byte is what lets the import tell a file over the cap from one that just reaches
  // it.
  EXPECT_EQ(bytes.size(), kMaxCsvBytes + 1);
  // The bytes after the header are zeros, yet the message is about the size, so the size is
  // checked before the search for zero bytes.
  EXPECT_EQ(ImportCatalogueCsv(bytes, "big.csv", dvi_).errors,
            std::vector<std::string>{
                "big.csv: larger than 1048576 bytes; a catalogue CSV takes a few kilobytes"});

  WriteBytes(dir / "small.csv", kHeader);
  EXPECT_EQ(ReadCsvFile(dir / "small.csv"), kHeader);
  // A file that cannot be opened throws instead of giving an empty string, which the import would
  // report as an empty file.
  EXPECT_THROW(ReadCsvFile(dir / "absent.csv"), IoError);
}

}  // namespace
}  // namespace diz
