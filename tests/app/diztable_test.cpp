// End-to-end runs of the diztable executable on temporary catalogues.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "catalogue/record.h"
#include "tests/child_process.h"
#include "tests/temp_dir.h"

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
  Result Run(const std::string& args) {
    std::vector<std::string> words;
    std::istringstream in(args);
    for (std::string word; in >> word;) words.push_back(word);
    return testing_support::RunProgram(DIZTABLE_EXE, words, dir.path().string(),
                                       dir / "stderr.txt");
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
    const auto start = std::chrono::steady_clock::now();
    const Result r = Run(c.args);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << c.args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args;
    EXPECT_LT(took, std::chrono::seconds(2)) << c.args;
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
  for (const char* args :
       {"", "--slot 91 --group 1", "--slot 1 --group 7", "--slot 0 --group 1", "--slot 1 --group 0",
        "--slot x --group 1", "--slot 1x --group 1", "--slot 1", "--bogus", "extra",
        "--encoding latin1 --csv", "--csv --slot", "--csv --slot 91",
        "--catalogue DVI.Tex --slot 1 --group 7"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(Split(r.err, '\n').size(), 1u) << args << ": " << r.err;
    EXPECT_NE(r.err.find("see diztable --help"), std::string::npos) << args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << args;
  }
  const Result help = Run("--help --slot 91");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--decimal-comma"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  const Result version = Run("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "diztable " DIZ_VERSION "\n");
}

}  // namespace
}  // namespace diz
