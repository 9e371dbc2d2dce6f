// The built-in catalogue's 540 reports, slot by load group, bit for bit against
// tests/data/builtin-reports.csv, which an exact rational evaluation of the
// model's steps produced: the nine results as FormatNum texts and as the hex
// bits of their doubles. Every build, platform and arithmetic must give them.
//
// Qt-free and self-contained, so that an emulator can run it:
//   golden_tests [path/to/builtin-reports.csv]   (default: the source tree's copy)
#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/diz.h"
#include "model/extended.h"
#include "report/groups.h"
#include "report/zero_calc.h"
#include "text/numtext.h"

namespace diz {
namespace {

const char* g_csv_path = DIZ_GOLDEN_CSV;

constexpr const char* kHeader =
    "slot,group,load,rad_kr,rast_cil,dl_shat,k_mat,mom_in,t_sud,t_dv,k_samoreg,k_nagr,"
    "rad_kr_bits,rast_cil_bits,dl_shat_bits,k_mat_bits,mom_in_bits,t_sud_bits,t_dv_bits,"
    "k_samoreg_bits,k_nagr_bits";
constexpr int kResults = 9;

struct Row {
  int slot = 0, group = 0;
  std::string load;
  std::array<std::string, kResults> texts, bits;
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  return fields;
}

int Int(const std::string& text) {
  int v = -1;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

std::vector<Row> ReadGolden() {
  std::ifstream in(g_csv_path);
  EXPECT_TRUE(in) << "cannot open " << g_csv_path;
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, kHeader);
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Split(line);
    EXPECT_EQ(f.size(), 3u + 2 * kResults) << line;
    if (f.size() != 3u + 2 * kResults) continue;
    Row r{Int(f[0]), Int(f[1]), f[2], {}, {}};
    for (int i = 0; i < kResults; ++i) {
      r.texts[i] = f[3 + i];
      r.bits[i] = f[3 + kResults + i];
    }
    rows.push_back(r);
  }
  return rows;
}

const std::vector<Row>& Golden() {
  static const std::vector<Row> rows = ReadGolden();
  return rows;
}

constexpr std::size_t kRows = SAM40 * kGroupCount;

std::array<double, kResults> Results(const EngineValues& v) {
  return {v.rad_kr, v.rast_cil, v.dl_shat,   v.k_mat, v.mom_in,
          v.t_sud,  v.t_dv,     v.k_samoreg, v.k_nagr};
}

// memcpy rather than std::bit_cast, which the browser edition's library lacks.
std::string Hex(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
  return buf;
}

std::string Where(const Row& r) {
  return "slot " + std::to_string(r.slot) + ", group " + std::to_string(r.group);
}

Tdiz CalibratedOnBuiltin() {
  Tdiz model;
  model.Calibrate(dvi_.slot(kReferenceSlot));
  return model;
}

TEST(Golden, TableHoldsEverySlotAtEveryGroupOnce) {
  std::set<std::pair<int, int>> seen;
  for (const Row& r : Golden()) {
    EXPECT_TRUE(r.slot >= 1 && r.slot <= SAM40 && r.group >= 1 && r.group <= kGroupCount)
        << Where(r);
    EXPECT_TRUE(seen.insert({r.slot, r.group}).second) << Where(r) << " twice";
    if (r.group >= 1 && r.group <= kGroupCount) {
      EXPECT_EQ(r.load, GroupLoadText(r.group));
    }
  }
  EXPECT_EQ(seen.size(), kRows);
}

// Each row as diztable computes it: the zero calculation on a copy of a model
// calibrated on slot 6 of the built-in table.
TEST(Golden, EveryReportAsTextsAndBits) {
  ASSERT_EQ(Golden().size(), kRows);
  const Tdiz calibrated = CalibratedOnBuiltin();
  for (const Row& r : Golden()) {
    Tdiz model = calibrated;
    const std::array<double, kResults> got =
        Results(ZeroCalculation(model, dvi_.slot(r.slot), r.group, '.'));
    for (int i = 0; i < kResults; ++i) {
      EXPECT_EQ(Hex(got[i]), r.bits[i]) << Where(r) << ", result " << i;
      EXPECT_EQ(FormatNum(got[i], '.'), r.texts[i]) << Where(r) << ", result " << i;
    }
  }
}

// A caller (a thread or a library on Windows) may leave the rounding direction
// upward and the x87 at 53-bit precision; the model pins its own settings and
// gives the caller back its own.
class HostileFloatingPoint {
 public:
  HostileFloatingPoint() : rounding_(std::fegetround()) {
    // A platform may have no other rounding; WebAssembly's C library even
    // reports success and stays at the nearest.
    upward_ = std::fesetround(FE_UPWARD) == 0 && std::fegetround() == FE_UPWARD;
#if DIZ_HAS_X87_EXTENDED
    x87_ = X87ControlWord();
    SetX87ControlWord(static_cast<std::uint16_t>((x87_ & ~0x0300) | 0x0200));
#endif
  }
  ~HostileFloatingPoint() {
#if DIZ_HAS_X87_EXTENDED
    SetX87ControlWord(x87_);
#endif
    std::fesetround(rounding_);
  }
  HostileFloatingPoint(const HostileFloatingPoint&) = delete;
  HostileFloatingPoint& operator=(const HostileFloatingPoint&) = delete;
  int CallersRounding() const {
    return upward_ ? FE_UPWARD : rounding_;
  }

 private:
  int rounding_;
  bool upward_ = false;
  [[maybe_unused]] std::uint16_t x87_ = 0;  // used where there is an x87
};

TEST(Golden, SameBitsUnderTheCallersRoundingAndPrecision) {
  ASSERT_EQ(Golden().size(), kRows);
  // The inputs as the edits give them, read under the default settings: the
  // number texts are not the model's concern here.
  std::vector<EngineValues> inputs;
  const Tdiz calibrated = CalibratedOnBuiltin();
  for (const Row& r : Golden()) {
    Tdiz model = calibrated;
    inputs.push_back(ZeroCalculation(model, dvi_.slot(r.slot), r.group, '.'));
  }
  std::vector<EngineValues> got(inputs.size());
  {
    const HostileFloatingPoint hostile;
    Tdiz model;
    model.Calibrate(dvi_.slot(kReferenceSlot));
    const Tdiz hostile_calibrated = model;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const EngineValues& in = inputs[i];
      model = hostile_calibrated;
      model.SetData(in.nazv, in.mat, in.obor0, in.moch0, in.DD, in.SS, in.bb, in.grup);
      model.Recalc();
      model.GetData(got[i]);
    }
#if DIZ_HAS_X87_EXTENDED
    EXPECT_EQ(X87ControlWord() & 0x0F00, 0x0A00) << "the caller's x87 settings are back";
#endif
    EXPECT_EQ(std::fegetround(), hostile.CallersRounding());
  }
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const Row& r = Golden()[i];
    const std::array<double, kResults> results = Results(got[i]);
    for (int k = 0; k < kResults; ++k) {
      EXPECT_EQ(Hex(results[k]), r.bits[k]) << Where(r) << ", result " << k;
    }
  }
}

}  // namespace
}  // namespace diz

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc > 1) diz::g_csv_path = argv[1];
  return RUN_ALL_TESTS();
}
