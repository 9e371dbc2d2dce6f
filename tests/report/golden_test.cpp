// The built-in catalogue's 540 reports, slot by load group, bit for bit against
// tests/data/builtin-reports.csv, which an exact rational evaluation of the
// model's steps produced: the nine results as FormatNum texts and as the hex
// bits of their doubles. Every build, platform and arithmetic must give them.
// tests/data/engine-reports.csv holds 36 engines more, at every group, from the
// same evaluation of the model given their inputs directly: engines whose speed
// and power make the torque term's two orders of multiplication differ in the
// last bit, with their inputs' bits.
//
// Each table is checked with the model's trace off and on (model/trace.h): the
// trace observes the computation and changes no bit of it.
//
// Qt-free and self-contained, so that an emulator can run it:
//   golden_tests [builtin-reports.csv [engine-reports.csv]]   (default: the source tree's)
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
#include "model/trace.h"
#include "report/groups.h"
#include "report/zero_calc.h"
#include "text/numtext.h"

namespace diz {
namespace {

const char* g_csv_path = DIZ_GOLDEN_CSV;
const char* g_engine_csv_path = DIZ_ENGINE_CSV;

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

// The rows of a CSV file after its header, each split into its fields; a row
// with another number of fields is a failure and left out.
std::vector<std::vector<std::string>> ReadCsv(const char* path, const char* header,
                                              std::size_t fields) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, header) << path;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> f = Split(line);
    EXPECT_EQ(f.size(), fields) << line;
    if (f.size() == fields) rows.push_back(std::move(f));
  }
  return rows;
}

std::vector<Row> ReadGolden() {
  std::vector<Row> rows;
  for (const std::vector<std::string>& f : ReadCsv(g_csv_path, kHeader, 3 + 2 * kResults)) {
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

// trace: the trace the model writes into, or none.
Tdiz CalibratedOnBuiltin(ModelTrace* trace = nullptr) {
  Tdiz model;
  model.SetTrace(trace);
  model.Calibrate(dvi_.slot(kReferenceSlot));
  return model;
}

std::string TraceState(const ModelTrace* trace) {
  return trace ? ", trace on" : ", trace off";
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
  ModelTrace on;
  for (ModelTrace* trace : {static_cast<ModelTrace*>(nullptr), &on}) {
    const Tdiz calibrated = CalibratedOnBuiltin(trace);
    for (const Row& r : Golden()) {
      Tdiz model = calibrated;
      const std::array<double, kResults> got =
          Results(ZeroCalculation(model, dvi_.slot(r.slot), r.group, '.'));
      for (int i = 0; i < kResults; ++i) {
        EXPECT_EQ(Hex(got[i]), r.bits[i]) << Where(r) << ", result " << i << TraceState(trace);
        EXPECT_EQ(FormatNum(got[i], '.'), r.texts[i])
            << Where(r) << ", result " << i << TraceState(trace);
      }
    }
  }
  EXPECT_TRUE(on.engine.ran && !on.engine.failure);
}

constexpr const char* kEngineHeader =
    "obor0,moch0,DD,SS,mat,bb,group,load,rad_kr,rast_cil,dl_shat,k_mat,mom_in,t_sud,t_dv,"
    "k_samoreg,k_nagr,rad_kr_bits,rast_cil_bits,dl_shat_bits,k_mat_bits,mom_in_bits,t_sud_bits,"
    "t_dv_bits,k_samoreg_bits,k_nagr_bits,obor0_bits,moch0_bits,DD_bits,SS_bits";
constexpr int kEngineInputs = 4;  // obor0, moch0, DD, SS; then mat and bb
constexpr std::size_t kEngines = 36;

// An engine of its own at one group: its inputs as texts and bits, the results as in Row.
struct EngineRow {
  std::array<std::string, kEngineInputs> input_texts, input_bits;
  int mat = 0, bb = 0, group = 0;
  std::string load;
  std::array<std::string, kResults> texts, bits;
};

std::vector<EngineRow> ReadEngines() {
  constexpr std::size_t kFields = kEngineInputs + 4 + 2 * kResults + kEngineInputs;
  std::vector<EngineRow> rows;
  for (const std::vector<std::string>& f : ReadCsv(g_engine_csv_path, kEngineHeader, kFields)) {
    EngineRow r;
    for (int i = 0; i < kEngineInputs; ++i) {
      r.input_texts[i] = f[i];
      r.input_bits[i] = f[kFields - kEngineInputs + i];
    }
    r.mat = Int(f[4]);
    r.bb = Int(f[5]);
    r.group = Int(f[6]);
    r.load = f[7];
    for (int i = 0; i < kResults; ++i) {
      r.texts[i] = f[8 + i];
      r.bits[i] = f[8 + kResults + i];
    }
    rows.push_back(r);
  }
  return rows;
}

const std::vector<EngineRow>& Engines() {
  static const std::vector<EngineRow> rows = ReadEngines();
  return rows;
}

double FromHex(const std::string& hex) {
  std::uint64_t bits = 0;
  std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
  double d = 0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The engine's four reals from their bits: obor0, moch0, DD, SS.
std::array<double, kEngineInputs> EngineInputs(const EngineRow& r) {
  std::array<double, kEngineInputs> inputs{};
  for (int i = 0; i < kEngineInputs; ++i) inputs[i] = FromHex(r.input_bits[i]);
  return inputs;
}

// The model's inputs for the engine at its group's load; the name is part of
// no result.
EngineValues EngineInput(const EngineRow& r) {
  const std::array<double, kEngineInputs> in = EngineInputs(r);
  EngineValues v;
  v.mat = static_cast<std::uint8_t>(r.mat);
  v.obor0 = in[0];
  v.moch0 = in[1];
  v.DD = in[2];
  v.SS = in[3];
  v.bb = static_cast<std::uint8_t>(r.bb);
  v.grup = static_cast<std::uint8_t>(Int(r.load));
  return v;
}

// What the model computes for the inputs, calibrated as given.
EngineValues Computed(const Tdiz& calibrated, const EngineValues& in) {
  Tdiz model = calibrated;
  model.SetData(in.nazv, in.mat, in.obor0, in.moch0, in.DD, in.SS, in.bb, in.grup);
  model.Recalc();
  EngineValues out;
  model.GetData(out);
  return out;
}

std::string Where(const EngineRow& r) {
  return "engine " + r.input_texts[0] + " rev/min, " + r.input_texts[1] + " kW, group " +
         std::to_string(r.group);
}

TEST(Golden, EngineTableHoldsEachEngineAtEveryGroupOnce) {
  std::set<std::pair<std::array<std::string, kEngineInputs>, int>> seen;
  std::set<std::array<std::string, kEngineInputs>> engines;
  for (const EngineRow& r : Engines()) {
    EXPECT_TRUE(r.group >= 1 && r.group <= kGroupCount) << Where(r);
    EXPECT_TRUE(seen.insert({r.input_bits, r.group}).second) << Where(r) << " twice";
    engines.insert(r.input_bits);
    if (r.group >= 1 && r.group <= kGroupCount) {
      EXPECT_EQ(r.load, GroupLoadText(r.group)) << Where(r);
    }
    // The input texts are the ones the edits show for those bits.
    const std::array<double, kEngineInputs> inputs = EngineInputs(r);
    for (int i = 0; i < kEngineInputs; ++i) {
      EXPECT_EQ(FormatNum(inputs[i], '.'), r.input_texts[i]) << Where(r) << ", input " << i;
    }
  }
  EXPECT_EQ(engines.size(), kEngines);
  EXPECT_EQ(seen.size(), kEngines * kGroupCount);
}

// Each engine given to the model directly, all 17 digits of its inputs, at its
// group's load.
TEST(Golden, EveryEngineReportAsTextsAndBits) {
  ASSERT_EQ(Engines().size(), kEngines * kGroupCount);
  ModelTrace on;
  for (ModelTrace* trace : {static_cast<ModelTrace*>(nullptr), &on}) {
    const Tdiz calibrated = CalibratedOnBuiltin(trace);
    for (const EngineRow& r : Engines()) {
      const std::array<double, kResults> got = Results(Computed(calibrated, EngineInput(r)));
      for (int i = 0; i < kResults; ++i) {
        EXPECT_EQ(Hex(got[i]), r.bits[i]) << Where(r) << ", result " << i << TraceState(trace);
        EXPECT_EQ(FormatNum(got[i], '.'), r.texts[i])
            << Where(r) << ", result " << i << TraceState(trace);
      }
    }
  }
  EXPECT_TRUE(on.engine.ran && !on.engine.failure);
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
  ASSERT_EQ(Engines().size(), kEngines * kGroupCount);
  // The inputs as the edits give them, read under the default settings (the
  // number texts are not the model's concern here), then the engines'; and
  // the bits each must give.
  std::vector<EngineValues> inputs;
  std::vector<const std::array<std::string, kResults>*> expected;
  std::vector<std::string> where;
  const Tdiz calibrated = CalibratedOnBuiltin();
  for (const Row& r : Golden()) {
    Tdiz model = calibrated;
    inputs.push_back(ZeroCalculation(model, dvi_.slot(r.slot), r.group, '.'));
    expected.push_back(&r.bits);
    where.push_back(Where(r));
  }
  for (const EngineRow& r : Engines()) {
    inputs.push_back(EngineInput(r));
    expected.push_back(&r.bits);
    where.push_back(Where(r));
  }
  std::vector<EngineValues> got;
  {
    const HostileFloatingPoint hostile;
    const Tdiz hostile_calibrated = CalibratedOnBuiltin();
    for (const EngineValues& in : inputs) got.push_back(Computed(hostile_calibrated, in));
#if DIZ_HAS_X87_EXTENDED
    EXPECT_EQ(X87ControlWord() & 0x0F00, 0x0A00) << "the caller's x87 settings are back";
#endif
    EXPECT_EQ(std::fegetround(), hostile.CallersRounding());
  }
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::array<double, kResults> results = Results(got[i]);
    for (int k = 0; k < kResults; ++k) {
      EXPECT_EQ(Hex(results[k]), (*expected[i])[k]) << where[i] << ", result " << k;
    }
  }
}

}  // namespace
}  // namespace diz

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc > 1) diz::g_csv_path = argv[1];
  if (argc > 2) diz::g_engine_csv_path = argv[2];
  return RUN_ALL_TESTS();
}
