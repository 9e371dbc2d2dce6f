// End-to-end runs of the diztable executable on temporary catalogues.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <vector>

#include "catalogue/catalogue_csv.h"
#include "catalogue/export.h"
#include "catalogue/record.h"
#include "errors/errors.h"
#include "model/diz.h"
#include "report/explanation.h"
#include "report/zero_calc.h"
#include "tests/child_process.h"
#include "tests/temp_dir.h"
#include "text/cp1251.h"

namespace diz {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

using Result = testing_support::ProgramRun;

class Diztable : public testing::Test {
 protected:
  // Runs diztable in the temporary directory with the given arguments,
  // separated by spaces; a run that hangs is killed after 10 seconds.
  // A run that may take longer than a few seconds on a busy machine (or under
  // an emulator) is given a longer time before it counts as hanging.
  Result Run(const std::string& args,
             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::vector<std::string> words;
    std::istringstream in(args);
    for (std::string word; in >> word;) words.push_back(word);
    return testing_support::RunProgram(DIZTABLE_EXE, words, dir.path().string(), dir / "stderr.txt",
                                       timeout);
  }

  static std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, sep);) parts.push_back(part);
    return parts;
  }

  void WriteCatalogue(const std::string& name, const Catalogue& cat) {
    WriteBytes(dir / name,
               std::string(reinterpret_cast<const char*>(cat.bytes()), Catalogue::kBytes));
  }

  TempDir dir;
};

TEST_F(Diztable, ReportOfTheReferenceEngine) {
  const Result r = Run("--slot 6 --group 1");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Split(r.out, '\n');
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "50 % Группа № 1");
  EXPECT_EQ(lines[1], "НАЗВАНИЕ ДВИГАТЕЛЯ RND90");
  EXPECT_EQ(lines[15], "постоянная времени судна 200");
  EXPECT_EQ(lines[16], "постоянная времени двигателя 5");

  const Result cp = Run("--slot 6 --group 1 --encoding cp1251");
  EXPECT_EQ(Split(cp.out, '\n')[0], "50 % \xC3\xF0\xF3\xEF\xEF\xE0 \xB9 1");

  const Result all = Run("--slot all --group 1");
  EXPECT_EQ(Split(all.out, '\n').size(), 90u * 20 - 1);  // reports separated by one empty line

  // The last slot and the last group, in the --option=value form.
  const Result last = Run("--slot=90 --group=6");
  ASSERT_EQ(last.code, 0) << last.err;
  EXPECT_EQ(Split(last.out, '\n').size(), 19u);
  EXPECT_EQ(Split(last.out, '\n')[0], "40 % Группа № 6");
}

TEST_F(Diztable, CsvRowsValueForValue) {
  Catalogue cat = dvi_;
  cat.slot(3).obor0 = 0;  // speed 0: that slot's rows carry the error
  SetSlotName(cat.slot(4), "A;B\"C");
  WriteCatalogue("DVI.Tex", cat);
  const Result r = Run("--csv");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto rows = Split(r.out, '\n');
  ASSERT_EQ(rows.size(), 1u + 90 * 6);
  EXPECT_EQ(rows[0],
            "slot,group,load,nazv,obor0,moch0,DD,SS,mat,bb,rad_kr,rast_cil,dl_shat,k_mat,mom_in,"
            "t_sud,t_dv,k_samoreg,k_nagr,error");
  // Slot 6, group 2 (80 %): row 1 + 5 * 6 + 2.
  EXPECT_EQ(rows[32],
            "6,2,80,RND90,122,2900,90,155,0,1,77.5,135,310,131.5,1368000,200,8,"
            "0.0112294165630172,12.1704918032787,");
  EXPECT_EQ(rows[13], "3,1,50,K90GF,0,3410,90,180,0,1,,,,,,,,,,Floating point division by zero");
  EXPECT_EQ(Split(rows[19], ',')[3], "\"A;B\"\"C\"");  // a quote makes a quoted field

  const Result comma = Run("--csv --decimal-comma --slot 6 --group 2");
  ASSERT_EQ(comma.code, 0) << comma.err;
  EXPECT_EQ(Split(comma.out, '\n').at(1),
            "6;2;80;RND90;122;2900;90;155;0;1;77,5;135;310;131,5;1368000;200;8;"
            "0,0112294165630172;12,1704918032787;");
  const Result quoted = Run("--csv --decimal-comma --slot 4 --group 1");
  EXPECT_EQ(Split(quoted.out, '\n').at(1).substr(0, 16), "4;1;50;\"A;B\"\"C\";");

  // As reports, the failing slot is counted: exit code 1, its message on
  // standard error, the other reports printed.
  const Result reports = Run("--slot all --group 1");
  EXPECT_EQ(reports.code, 1);
  EXPECT_EQ(reports.err, "diztable: slot 3, group 1: Floating point division by zero\n");
  EXPECT_EQ(Split(reports.out, '\n').size(), 89u * 20);
}

// --explain prints the title and the lines of the explanation the window
// shows for the same computation, in either encoding and with either mark;
// a failing step ends its explanation, and the run ends with 1.
TEST_F(Diztable, ExplanationAsTheWindowWritesIt) {
  Catalogue cat = dvi_;
  cat.slot(3).obor0 = 0;
  WriteCatalogue("DVI.Tex", cat);
  const auto expected = [&](int slot, int group, char sep) {
    ModelTrace trace;
    Tdiz model;
    model.SetTrace(&trace);
    model.Calibrate(cat.slot(kReferenceSlot));
    trace.slot = slot;
    try {
      ZeroCalculation(model, cat.slot(slot), group, sep);
    } catch (const Error&) {
      // named in the explanation
    }
    const Explanation e = Explain(trace, group, sep);
    std::string text = ExplanationTitle(e) + "\n";
    for (const std::string& line : e.lines) text += line + "\n";
    return text;
  };
  struct Case {
    const char* args;
    int slot, group;
    char sep;
    bool cp1251;
  };
  for (const Case& c : {Case{"--explain --slot 6 --group 1", 6, 1, '.', false},
                        Case{"--explain --slot 6 --group 1 --decimal-comma", 6, 1, ',', false},
                        Case{"--explain --slot 90 --group 5 --encoding cp1251", 90, 5, '.', true},
                        Case{"--group 2 --explain --slot 3", 3, 2, '.', false}}) {
    const Result r = Run(c.args);
    const std::string want = expected(c.slot, c.group, c.sep);
    EXPECT_EQ(r.out, c.cp1251 ? want : Cp1251ToUtf8(want)) << c.args;
    EXPECT_EQ(r.code, c.slot == 3 ? 1 : 0) << c.args;
  }
  const Result failed = Run("--explain --slot 3 --group 2");
  EXPECT_EQ(failed.err, "diztable: slot 3, group 2: Floating point division by zero\n");
  EXPECT_EQ(Split(failed.out, '\n').back(), "Следующие шаги не выполнялись.");

  // The report's lines are among the explanation's, and --slot all --group all
  // gives all 540, one empty line between two.
  const std::vector<std::string> lines = Split(Run("--explain --slot 6 --group 1").out, '\n');
  for (const std::string& line : Split(Run("--slot 6 --group 1").out, '\n')) {
    if (line != " ") {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }
  }
  const Result all = Run("--explain --slot all --group all", std::chrono::minutes(2));
  EXPECT_EQ(all.code, 1);
  const std::vector<std::string> every = Split(all.out, '\n');
  const std::string title = "Как рассчитано: двигатель № ";
  EXPECT_EQ(std::count_if(every.begin(), every.end(),
                          [&](const std::string& l) { return l.rfind(title, 0) == 0; }),
            540);
  EXPECT_EQ(every.front(), title + "1 в каталоге, группа нагрузки 1");
  EXPECT_EQ(every.back(), "  Kn = 2750 / 121 * 0.4^3") << "slot 90 at group 6 ends it";
}

TEST_F(Diztable, DamagedCatalogueIsAClearErrorAndStaysUntouched) {
  WriteBytes(dir / "DVI.Tex", std::string(5039, 'z'));
  const Result r = Run("--slot 1 --group 1");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("DVI.Tex"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("record 90"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(dir / "DVI.Tex"), std::string(5039, 'z'));

  const Result missing = Run("--csv --catalogue nowhere.Tex");
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("nowhere.Tex"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere.Tex"));
}

TEST_F(Diztable, ACatalogueThatIsNoRegularFileIsRefusedAtOnce) {
  struct Case {
    void (*make_dvi_tex)(const std::string&);  // what DVI.Tex is, if anything
    std::string args;
  };
  const auto folder = [](const std::string& path) { std::filesystem::create_directory(path); };
  folder(dir / "folder");
  std::vector<Case> cases = {{folder, "--csv"}, {nullptr, "--catalogue folder --slot 1 --group 1"}};
#ifdef _WIN32
  cases.push_back({nullptr, "--catalogue NUL --csv"});
#else
  // A named pipe with no writer would block an open or a read for ever.
  const auto pipe = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
  pipe(dir / "pipe");
  cases.push_back({pipe, "--slot 1 --group 1"});
  cases.push_back({nullptr, "--catalogue pipe --csv"});
  cases.push_back({nullptr, "--catalogue /dev/null --csv"});
#endif
  for (const Case& c : cases) {
    std::filesystem::remove(dir / "DVI.Tex");
    if (c.make_dvi_tex) c.make_dvi_tex(dir / "DVI.Tex");
    const Result r = Run(c.args);  // a blocked open would end the test by its time-out
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << c.args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args;
  }
#ifndef _WIN32
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
#endif
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST_F(Diztable, ReadsAnotherCatalogueAndWritesNothing) {
  Catalogue cat = dvi_;
  cat.slot(6).SS = 160;  // another reference engine: slot 6 still gives 200 and 5
  cat.slot(1).SS = 170;
  WriteCatalogue("other.Tex", cat);
  const Result r = Run("--catalogue other.Tex --slot 1 --group 1");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Split(r.out, '\n')[6], "Ход поршня(см) 170");
  EXPECT_EQ(Split(Run("--catalogue other.Tex --slot 6 --group 1").out, '\n')[16],
            "постоянная времени двигателя 5");
  EXPECT_FALSE(std::filesystem::exists(dir / "DVI.Tex"));
  EXPECT_FALSE(std::filesystem::exists(dir / "diz0.PAS"));
}

TEST_F(Diztable, WrongArgumentsGiveOneLineAndCodeTwo) {
  // Arguments are checked before the catalogue is opened: a catalogue that
  // would block an open for reading (a named pipe with no writer) is never
  // reached. Windows has no named pipes among files: there a folder of that
  // name, which an open would refuse with another message.
#ifdef _WIN32
  ASSERT_TRUE(std::filesystem::create_directory(dir / "DVI.Tex"));
#else
  ASSERT_EQ(::mkfifo((dir / "DVI.Tex").c_str(), 0600), 0);
#endif
  for (const char* args : {"",
                           "--slot 91 --group 1",
                           "--slot 1 --group 7",
                           "--slot 0 --group 1",
                           "--slot 1 --group 0",
                           "--slot x --group 1",
                           "--slot 1x --group 1",
                           "--slot 1",
                           "--bogus",
                           "extra",
                           "--encoding latin1 --csv",
                           "--csv --slot",
                           "--csv --slot 91",
                           "--catalogue DVI.Tex --slot 1 --group 7",
                           "--catalogue-csv --csv",
                           "--import-csv",
                           "--import-csv x.csv --catalogue-csv",
                           "--import-csv x.csv --slot 1",
                           "--catalogue-csv --group 1",
                           "--import-csv x.csv --encoding latin1",
                           "--find",
                           "--find rnd --slot 6",
                           "--find rnd --csv",
                           "--find rnd --catalogue-csv",
                           "--explain --slot 1",
                           "--explain --csv",
                           "--explain --find rnd",
                           "--explain --catalogue-csv"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(Split(r.err, '\n').size(), 1u) << args << ": " << r.err;
    EXPECT_NE(r.err.find("see diztable --help"), std::string::npos) << args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << args;
  }
  const Result help = Run("--help --slot 91");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--decimal-comma"), std::string::npos);
  EXPECT_NE(help.out.find("--import-csv FILE"), std::string::npos);
  EXPECT_NE(help.out.find("FILE:LINE: column: what"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  EXPECT_NE(help.out.find("--explain --slot N|all --group G|all"), std::string::npos);
  const Result version = Run("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "diztable " DIZ_VERSION "\n");
}

// --find lists the slots whose names hold the text as the catalogue list
// finds them, in slot order, "SLOT NAME" a line; none found gives 1.
TEST_F(Diztable, FindListsTheMatchingSlots) {
  Catalogue cat = dvi_;
  SetSlotName(cat.slot(3), "\xC5\xEB\xEA\xE0");   // "Елка"
  SetSlotName(cat.slot(50), "\xB8\xEB\xEA\xE0");  // "ёлка"
  WriteCatalogue("DVI.Tex", cat);
  struct Case {
    const char* args;
    int code;
    std::string out;
  };
  const Case cases[] = {
      {"--find rnd", 0, "6 RND90\n7 RND90M\n8 RND105\n9 RND105M\n"},
      {"--find Rnd10", 0, "8 RND105\n9 RND105M\n"},
      {"--find \xD0\x81\xD0\xBB", 0, "3 Елка\n50 ёлка\n"},  // "Ёл": either letter, any case
#ifndef _WIN32  // a terminal's Windows-1251 bytes; Windows' command line is Unicode
      {"--find \xC5\xCB --encoding cp1251", 0, "3 \xC5\xEB\xEA\xE0\n50 \xB8\xEB\xEA\xE0\n"},
      {"--find \xE5\xEB", 0,
       "3 \xD0\x95\xD0\xBB\xD0\xBA\xD0\xB0\n50 \xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0\n"},
#endif
      {"--find 6", 0,  // the names holding "6", and slot 6
       "6 RND90\n10 KSZ90/160A\n13 GMTA1060\n16 M76J\n18 60P\n20 65/65\n28 TM620\n30 V60M\n"},
      {"--find zzz", 1, ""},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
  }
}

// A catalogue with what a CSV finds hardest: stale name bytes, gap bytes,
// names with quotes, separators, line breaks and Cyrillic letters, -0, a
// subnormal, the largest double, the infinities, NaN.
Catalogue AwkwardCatalogue() {
  Catalogue cat = dvi_;
  const char* names[] = {"O\"N", "A,B;C", "two\nlines", "\xC4\xE8\xE7\xE5\xEB\xFC", ""};
  const double reals[] = {-0.0,       5e-324,    1.7976931348623157e308,
                          -1.0 / 0.0, 1.0 / 0.0, std::numeric_limits<double>::quiet_NaN(),
                          0.1,        1e-5,      2900};
  for (int k = 1; k <= SAM40; ++k) {
    tdvidiz& r = cat.slot(k);
    SetSlotName(r, "ABCDEFGHIJ");
    SetSlotName(r, names[k % 5]);
    r.gap1[k % 5] = static_cast<std::uint8_t>(k);
    r.gap2[k % 6] = static_cast<std::uint8_t>(255 - k);
    r.DD = reals[k % 9];
    r.SS = reals[(k + 4) % 9];
    r.mat = static_cast<std::uint8_t>(k);
  }
  return cat;
}

// Export, then import over the same file, in both encodings with both marks:
// DVI.Tex byte for byte as it was, diz0.PAS written beside it; with --catalogue
// in another folder, diz0.PAS goes there.
TEST_F(Diztable, CatalogueCsvThereAndBackKeepsTheFile) {
  const Catalogue cat = AwkwardCatalogue();
  const std::string image(reinterpret_cast<const char*>(cat.bytes()), Catalogue::kBytes);
  std::filesystem::create_directory(dir / "sub");
  for (const char* options :
       {"", "--encoding cp1251", "--decimal-comma", "--encoding cp1251 --decimal-comma"}) {
    SCOPED_TRACE(options);
    std::filesystem::remove(dir / "diz0.PAS");
    WriteCatalogue("DVI.Tex", cat);
    const Result out = Run(std::string("--catalogue-csv ") + options);
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_EQ(out.err, "");
    WriteBytes(dir / "c.csv", out.out);
    const Result in = Run(std::string("--import-csv c.csv ") + options);
    ASSERT_EQ(in.code, 0) << in.err;
    EXPECT_EQ(in.err, "");
    EXPECT_EQ(ReadBytes(dir / "DVI.Tex"), image);
    EXPECT_EQ(ReadBytes(dir / "diz0.PAS"), SourceTableText(cat));

    WriteCatalogue("sub/other.Tex", cat);
    const Result other =
        Run(std::string("--import-csv c.csv --catalogue sub/other.Tex ") + options);
    ASSERT_EQ(other.code, 0) << other.err;
    EXPECT_EQ(ReadBytes(dir / "sub/other.Tex"), image);
    EXPECT_EQ(ReadBytes(dir / "sub/diz0.PAS"), SourceTableText(cat));
  }

  // Into a folder without a catalogue: the built-in table with the rows over it.
  std::filesystem::remove(dir / "DVI.Tex");
  WriteBytes(dir / "c.csv", "nazv,slot,obor0,moch0,DD,SS,mat,bb\r\nX,6,1,2,3,4,5,6\r\n");
  const Result fresh = Run("--import-csv c.csv");
  ASSERT_EQ(fresh.code, 0) << fresh.err;
  Catalogue expected = dvi_;
  SetSlotName(expected.slot(6), "X");
  expected.slot(6).obor0 = 1, expected.slot(6).moch0 = 2, expected.slot(6).DD = 3;
  expected.slot(6).SS = 4, expected.slot(6).mat = 5, expected.slot(6).bb = 6;
  EXPECT_EQ(ReadBytes(dir / "DVI.Tex"),
            std::string(reinterpret_cast<const char*>(expected.bytes()), Catalogue::kBytes));
  EXPECT_EQ(ReadBytes(dir / "diz0.PAS"), SourceTableText(expected));
}

// A CSV with faults: every one on standard error, exit code 2, both files as
// they were. So too for a CSV that is missing, too large or no text.
TEST_F(Diztable, ImportWithFaultsTouchesNothing) {
  const Catalogue cat = AwkwardCatalogue();
  const std::string image(reinterpret_cast<const char*>(cat.bytes()), Catalogue::kBytes);
  WriteCatalogue("DVI.Tex", cat);
  WriteBytes(dir / "diz0.PAS", "earlier");
  WriteBytes(dir / "bad.csv",
             "slot;nazv;obor0;moch0;DD;SS;mat;bb\n"
             "6;RND90;122;2900;90,5;155;0;1\n"
             "91;K;1;2;3;4;0;1\n"
             "7;\"two\nlines, far too long\";12 kW;2;3;4;0;1\n"
             "6;K;1;2;3;4;256;1.5\n"
             "8;K✓;1;2;3;1e999;0;1\n");
  const Result r = Run("--import-csv bad.csv");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err,
            "bad.csv:3: slot: '91' is not a slot number from 1 to 90\n"
            "bad.csv:4: nazv: 'two\\nlines, far too long' has 23 characters; a slot holds 10\n"
            "bad.csv:5: obor0: '12 kW' is not a number\n"
            "bad.csv:6: slot: slot 6 is also on line 2\n"
            "bad.csv:6: mat: '256' is not a whole number from 0 to 255\n"
            "bad.csv:6: bb: '1.5' is not a whole number from 0 to 255\n"
            "bad.csv:7: nazv: '✓' is not a Windows-1251 character\n"
            "bad.csv:7: SS: '1e999' is outside the range of a double\n"
            "diztable: DVI.Tex not changed\n");
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(ReadBytes(dir / "DVI.Tex"), image);
  EXPECT_EQ(ReadBytes(dir / "diz0.PAS"), "earlier");

  const Result missing = Run("--import-csv nowhere.csv");
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("diztable: cannot read the CSV: nowhere.csv: "), std::string::npos)
      << missing.err;

  // The catalogue itself taken for a CSV, and a file far beyond the cap.
  const Result binary = Run("--import-csv DVI.Tex");
  EXPECT_EQ(binary.code, 2);
  EXPECT_EQ(binary.err.substr(0, 35), "DVI.Tex: not a text file (a zero by") << binary.err;
  {
    std::FILE* f = std::fopen((dir / "huge.csv").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 1L << 30, SEEK_SET);  // 1 GiB, a hole where the system allows it
    std::fputc('\n', f);
    std::fclose(f);
  }
  const Result huge = Run("--import-csv huge.csv");
  EXPECT_EQ(huge.code, 2);
  EXPECT_EQ(huge.err,
            "huge.csv: larger than 1048576 bytes; a catalogue CSV takes a few kilobytes\n"
            "diztable: DVI.Tex not changed\n");
  EXPECT_EQ(ReadBytes(dir / "DVI.Tex"), image);
  EXPECT_EQ(ReadBytes(dir / "diz0.PAS"), "earlier");
}

}  // namespace
}  // namespace diz
