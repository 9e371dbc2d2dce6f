/*
 * Checks the report's lines and values as built from the model's results, and the small
 * conversions around them: group loads, numbers read back from their shown texts, and message box
 * titles and texts. Engine data goes from a slot of the built-in table through a calibrated model
 * into EngineValues, and BuildReport turns those into Windows-1251 lines. The lines are converted
 * to UTF-8 before they are compared with the literals here. The model must be calibrated and given
 * its data before Recalc, and GetData collects the results last.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "errors/errors.h"
#include "report/groups.h"
#include "report/messages.h"
#include "report/read_back.h"
#include "report/zero_calc.h"
#include "text/cp1251.h"

namespace diz {
namespace {

// Calibration uses the reference slot whichever slot is asked for. The load is passed as a
// percentage, not as a group number, so the caller must pair it with the group it reports, such as
// 50 with group 1.
EngineValues Computed(int slot, std::uint8_t load) {
  Tdiz d;
  d.Calibrate(dvi_.slot(kReferenceSlot));
  const tdvidiz& r = dvi_.slot(slot);
  d.SetData(SlotName(r), r.mat, r.obor0, r.moch0, r.DD, r.SS, r.bb, load);
  d.Recalc();
  EngineValues v;
  d.GetData(v);
  return v;
}

std::array<std::string, kReportLines> Utf8(const Report& r) {
  std::array<std::string, kReportLines> out;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Cp1251ToUtf8(r.lines[i]);
  return out;
}

TEST(Report, ReferenceEngineAtGroupOne) {
  const Report r = BuildReport(1, GroupLoadText(1), Computed(6, 50), '.');
  const std::array<std::string, kReportLines> expected = {
      "50 % Группа № 1",
      "НАЗВАНИЕ ДВИГАТЕЛЯ RND90",
      " ",
      "Число оборотов в мин 122",
      "Мощность (КВТ на цилиндр) 2900",
      "Диаметр (см) 90",
      "Ход поршня(см) 155",
      "Вид материала(0- чугун,1-сулумин)0",
      "число полостей цилиндров 1",
      " ",
      "радиус кривошипа 77.5",
      "растояние между цилиндрами 135",
      "длина шатуна 310",
      "коэффициент материала 131.5",
      "момент инерции 1368000",
      "постоянная времени судна 200",
      "постоянная времени двигателя 5",
      "коэффициент саморегулирования двигателя 0.00274155677808038",
      "коэффициент нагрузки двигателя 2.97131147540984",
  };
  EXPECT_EQ(Utf8(r), expected);
  // Indexing by field gives the value alone, without the label that precedes it in the line.
  EXPECT_EQ(r[EditField::obor0], "122");
  EXPECT_EQ(r[EditField::mat], "0");
  EXPECT_EQ(r[EditField::nazv], "RND90");
}

TEST(Report, GroupTextAndSeparator) {
  EngineValues v = Computed(1, 70);
  // The name is set after the computation, so the numbers below are still those of slot 1 at load
  // 70.
  v.nazv = "\xC4\xE8\xE7\xE5\xEB\xFC 12345";  // 12 characters, Windows-1251
  const auto lines = Utf8(BuildReport(3, GroupLoadText(3), v, ','));
  EXPECT_EQ(lines[0], "70 % Группа № 3");
  EXPECT_EQ(lines[1], "НАЗВАНИЕ ДВИГАТЕЛЯ Дизель 12345");
  EXPECT_EQ(lines[13], "коэффициент материала 140,4");
  EXPECT_EQ(lines[18], "коэффициент нагрузки двигателя 7,79545454545455");
  // The percentage in the first line comes from the text passed in, not from v, which was computed
  // at 70; reusing v is therefore enough to check the headings of groups 5 and 6.
  EXPECT_EQ(Utf8(BuildReport(5, GroupLoadText(5), v, '.'))[0], "100 % Группа № 5");
  EXPECT_EQ(Utf8(BuildReport(6, GroupLoadText(6), v, '.'))[0], "40 % Группа № 6");
}

TEST(Report, ControlBytesInANameNeverBreakALine) {
  EngineValues v = Computed(1, 50);
  // The explicit length of 9 keeps the embedded NUL and what follows it. The five control bytes
  // each become one question mark, so the length stays 9.
  v.nazv = std::string("A\r\nB\0C\tD\x1F", 9);
  const Report r = BuildReport(1, GroupLoadText(1), v, '.');
  EXPECT_EQ(r[EditField::nazv], "A??B?C?D?");
  EXPECT_EQ(Cp1251ToUtf8(r.lines[1]), "НАЗВАНИЕ ДВИГАТЕЛЯ A??B?C?D?");
  for (const std::string& line : r.lines) {
    // The length of 3 puts the NUL into the searched set; a plain literal would end before it.
    EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << line;
  }
  EXPECT_EQ(ShownName("AB\r\nCD"), "AB??CD");
  EXPECT_EQ(ShownName("\xC4 \x7F"), "\xC4 \x7F");  // Cyrillic, blanks and DEL stay
}

// Each group's report names the load the model computed with: for the
// reference engine the engine's time constant is the load / 10. The six loads
// differ, group 5 is full load (the self-regulation coefficient is C itself).
TEST(Report, EachGroupShowsTheLoadItComputesWith) {
  Tdiz model;
  // One calibration serves all the groups, since the loop changes only the group passed to
  // ZeroCalculation.
  model.Calibrate(dvi_.slot(kReferenceSlot));
  std::set<int> loads;
  for (int g = 1; g <= kGroupCount; ++g) {
    SCOPED_TRACE(g);
    const EngineValues v = ZeroCalculation(model, dvi_.slot(kReferenceSlot), g, '.');
    EXPECT_EQ(v.grup, GroupLoad(g));
    const auto lines = Utf8(BuildReport(g, GroupLoadText(g), v, '.'));
    EXPECT_EQ(lines[0], FormatInt(v.grup) + " % Группа № " + FormatInt(g));
    EXPECT_EQ(lines[16], "постоянная времени двигателя " + FormatNum(v.grup / 10.0, '.'));
    loads.insert(v.grup);
  }
  // The set drops duplicates, so its size equals the group count only if no two groups share a
  // load.
  EXPECT_EQ(loads.size(), static_cast<std::size_t>(kGroupCount));
  EXPECT_EQ(FormatNum(ZeroCalculation(model, dvi_.slot(1), 5, '.').k_samoreg, '.'),
            "0.021932454224643");
  // Groups run from 1 to 6; 0 and 7 are the nearest numbers outside on either side.
  EXPECT_THROW(GroupLoadText(0), std::out_of_range);
  EXPECT_THROW(GroupLoad(7), std::out_of_range);
}

// The round trips through the report's own texts (read_back.h).
TEST(ReadBack, HeaderExampleHolds) {
  // Only the low eight bits remain: 300 - 256 = 44, and -1 wraps to 255.
  EXPECT_EQ(Low8(300), 44);
  EXPECT_EQ(Low8(-1), 255);
  EXPECT_EQ(ReadLow8("-1"), 255);
  // The dollar sign marks hexadecimal: $1FF is 511, whose low byte is 255.
  EXPECT_EQ(ReadLow8("$1FF"), 255);
  EXPECT_THROW(ReadLow8("abc"), ConvertError);
  // The value is what its shown text reads back as, with 15 significant digits, so 1/3 loses its
  // tail while 1234567.891 returns unchanged.
  EXPECT_EQ(ShownValue(1.0 / 3, '.'), 0.333333333333333);
  EXPECT_EQ(ShownValue(1234567.891, ','), 1234567.891);
  EXPECT_EQ(ShownValue(84.123456789012311, ','), 84.1234567890123);
}

TEST(MessageBox, TitleAndText) {
  // The folder goes, and so does everything from the first dot of the file name. The first letter
  // keeps its case and the rest become lower case, Cyrillic letters in Windows-1251 included.
  EXPECT_EQ(ApplicationTitle("/opt/calc/Diz.Main.bin"), "Diz");
  EXPECT_EQ(ApplicationTitle("C:\\Tools\\DIZEL.EXE"), "Dizel");
  EXPECT_EQ(ApplicationTitle("diz"), "diz");
  EXPECT_EQ(ApplicationTitle("/x/\xC4\xC8\xC7"), "\xC4\xE8\xE7");
  // A full stop is added after a final letter, but not after an existing stop or a hyphen, nor to
  // an empty text.
  EXPECT_EQ(MessageBoxText("'abc' is not a valid integer value"),
            "'abc' is not a valid integer value.");
  EXPECT_EQ(MessageBoxText("Floating point overflow"), "Floating point overflow.");
  EXPECT_EQ(MessageBoxText("Done."), "Done.");
  EXPECT_EQ(MessageBoxText("ends with -"), "ends with -");
  EXPECT_EQ(MessageBoxText(""), "");
  EXPECT_EQ(MessageBoxText("\xC4"), "\xC4.");
  EXPECT_EQ(ErrorMessage(ConvertError("'abc' is not a valid integer value")),
            "'abc' is not a valid integer value");
  // The message holds a NUL, so reading it as a C string would return only "A".
  EXPECT_EQ(ErrorMessage(Error(std::string("A\0B", 3))), std::string("A\0B", 3));  // whole
  EXPECT_EQ(ErrorMessage(ZeroDivideError()), "Floating point division by zero");
  EXPECT_EQ(ErrorMessage(std::out_of_range("slot 91")), "slot 91");
}

}  // namespace
}  // namespace diz
