// The exported diz0.PAS compiled by Free Pascal (Delphi mode) together with
// stub units for the types it uses (tests/pascal/): the table the compiler
// builds holds the catalogue's names and codes and its values as FormatNum
// shows them. Skipped where fpc is not installed.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <vector>

#include "catalogue/export.h"
#include "tests/catalogue/export_cases.h"
#include "tests/child_process.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

using testing_support::HardCatalogue;
using testing_support::kFirstValueSlot;
using testing_support::TempDir;
using testing_support::ValueCases;

// One line of printdiz: "k: codes... | bits bits bits bits | mat bb".
struct Printed {
  std::string name;
  std::vector<double> reals;
  int mat = -1;
  int bb = -1;
};

Printed ParsePrinted(const std::string& line) {
  Printed p;
  std::istringstream in(line.substr(line.find(':') + 1));
  std::string word;
  while (in >> word && word != "|") p.name += static_cast<char>(std::stoi(word));
  while (in >> word && word != "|") {
    p.reals.push_back(std::bit_cast<double>(std::stoull(word, nullptr, 16)));
  }
  in >> p.mat >> p.bb;
  return p;
}

TEST(FreePascal, CompilesTheExportOfAnyCatalogue) {
  const std::string fpc = DIZ_FPC;
  if (fpc.empty()) GTEST_SKIP() << "fpc is not installed";

  // The compiler writes its object files beside the sources: all in a temporary folder.
  TempDir dir;
  for (const char* unit : {"DIZELTYPE.pas", "functions.pas", "printdiz.pas"}) {
    std::filesystem::copy_file(std::filesystem::path(DIZ_PASCAL_DIR) / unit, dir.path() / unit);
  }
  const Catalogue cat = HardCatalogue();
  WriteSourceTable(cat, dir / "diz0.PAS");
  // The compiler looks for units by lower- or upper-case file names only, so diz0.PAS is
  // compiled first, warnings counting as errors; printdiz then finds its compiled unit.
  const auto run = [&](const std::string& exe, const std::vector<std::string>& args) {
    return testing_support::RunProgram(exe, args, dir.path().string(), dir / "errors.txt",
                                       std::chrono::seconds(50));
  };
  const auto unit = run(fpc, {"-Mdelphi", "-Sew", "diz0.PAS"});
  ASSERT_EQ(unit.code, 0) << unit.out << unit.err;
  const auto program = run(fpc, {"-Mdelphi", "printdiz.pas"});
  ASSERT_EQ(program.code, 0) << program.out << program.err;
  const auto printed = run((dir.path() / "printdiz").string(), {});
  ASSERT_EQ(printed.code, 0) << printed.err;

  std::istringstream table(printed.out);
  std::vector<Printed> slots;
  for (std::string line; std::getline(table, line);) slots.push_back(ParsePrinted(line));
  ASSERT_EQ(slots.size(), static_cast<std::size_t>(SAM40));
  for (int k = 1; k <= SAM40; ++k) {
    const tdvidiz& r = cat.slot(k);
    const Printed& p = slots[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(p.name, SlotName(r)) << "slot " << k;
    ASSERT_EQ(p.reals.size(), 4u) << "slot " << k;
    std::vector<std::string> shown;
    for (double v : {r.obor0, r.moch0, r.DD, r.SS}) shown.push_back(FormatNum(v, '.'));
    const int value_case = k - kFirstValueSlot;
    if (value_case >= 0 && value_case < static_cast<int>(ValueCases().size()) &&
        !ValueCases()[static_cast<std::size_t>(value_case)].fpc_shows.empty()) {
      shown.assign(4, ValueCases()[static_cast<std::size_t>(value_case)].fpc_shows);
    }
    std::vector<std::string> compiled;
    for (double v : p.reals) compiled.push_back(FormatNum(v, '.'));
    EXPECT_EQ(compiled, shown) << "slot " << k;
    EXPECT_EQ(p.mat, r.mat) << "slot " << k;
    EXPECT_EQ(p.bb, r.bb) << "slot " << k;
  }
}

}  // namespace
}  // namespace diz
