// Speed of the core: number texts, the model (traced or not, and beside the
// model as it was before its trace), the report and its explanation, an undo
// of a store, saving.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <random>
#include <type_traits>
#include <vector>

#include "bench/model_before_trace.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "catalogue/run_catalogue.h"
#include "model/diz.h"
#include "model/extended.h"
#include "model/trace.h"
#include "report/explanation.h"
#include "report/groups.h"
#include "report/report.h"
#include "text/numtext.h"

namespace {

using namespace diz;

// The values a report shows: every input and result of every built-in slot at every load.
std::vector<double> ReportValues() {
  std::vector<double> values;
  Tdiz model;
  model.Calibrate(dvi_.slot(kReferenceSlot));
  for (int k = 1; k <= SAM40; ++k) {
    const tdvidiz& s = dvi_.slot(k);
    for (int g = 1; g <= kGroupCount; ++g) {
      model.SetData(SlotName(s), s.mat, s.obor0, s.moch0, s.DD, s.SS, s.bb, GroupLoad(g));
      model.Recalc();
      EngineValues v;
      model.GetData(v);
      for (double x : {v.obor0, v.moch0, v.DD, v.SS, v.rad_kr, v.rast_cil, v.dl_shat, v.k_mat,
                       v.mom_in, v.t_sud, v.t_dv, v.k_samoreg, v.k_nagr}) {
        values.push_back(x);
      }
    }
  }
  return values;
}

std::vector<double> RandomBits() {
  std::mt19937_64 rng(42);
  std::vector<double> values;
  while (values.size() < 4096) {
    const std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    values.push_back(d);
  }
  return values;
}

const std::vector<double>& Inputs(int which) {
  static const std::vector<double> report = ReportValues();
  static const std::vector<double> random = RandomBits();
  return which == 0 ? report : random;
}

void BM_FormatNum(benchmark::State& state) {
  const auto& values = Inputs(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatNum(values[i], '.'));
    if (++i == values.size()) i = 0;
  }
  state.SetLabel(state.range(0) == 0 ? "report values" : "random bits");
}
BENCHMARK(BM_FormatNum)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor: the exact 17-digit conversion FormatNum builds on, into a string.
void BM_ToChars17(benchmark::State& state) {
  const auto& values = Inputs(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    std::array<char, 40> buf;
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), values[i],
                           std::chars_format::general, 17);
    benchmark::DoNotOptimize(std::string(buf.data(), r.ptr));
    if (++i == values.size()) i = 0;
  }
  state.SetLabel(state.range(0) == 0 ? "report values" : "random bits");
}
BENCHMARK(BM_ToChars17)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadNum(benchmark::State& state) {
  const std::vector<std::string> texts = {"121", "2750",     "84,5",  "180.25",  "0.001",
                                          "007", "12.50 kW", "-3.25", "1 234,5", ""};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadNum(texts[i], '.'));
    if (++i == texts.size()) i = 0;
  }
}
BENCHMARK(BM_ReadNum);

void BM_ParseInt(benchmark::State& state) {
  const std::vector<std::string> texts = {"0", "1", "255", "  12", "-1", "$1F", "300", "90"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseInt(texts[i]));
    if (++i == texts.size()) i = 0;
  }
}
BENCHMARK(BM_ParseInt);

// The model calibrated on the reference slot, with the engine the Recalc,
// trace and report benchmarks compute (K84EF at load 0).
void CalibratedOnK84EF(Tdiz& model) {
  model.Calibrate(dvi_.slot(kReferenceSlot));
  model.SetData("K84EF", 0, 121, 2750, 84, 180, 1, 70);
}

// On the x87, or on the software type in a build with DIZ_SOFT_EXTENDED (bench.sh runs both).
void BM_Recalc(benchmark::State& state) {
  state.SetLabel(std::is_same_v<Extended, SoftExtended> ? "software extended" : "x87");
  Tdiz model;
  CalibratedOnK84EF(model);
  for (auto _ : state) {
    model.Recalc();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Recalc)->Repetitions(5)->ReportAggregatesOnly(true);

// The same engine on the model as it was before its trace, timed in the same
// run: the untraced path above must be as fast. Its results are checked
// against the model's first, bit for bit.
void BM_RecalcBeforeTrace(benchmark::State& state) {
  ModelBeforeTrace before;
  before.Calibrate(dvi_.slot(kReferenceSlot));
  before.SetData(0, 121, 2750, 84, 180, 1, 70);
  before.Recalc();
  Tdiz model;
  CalibratedOnK84EF(model);
  model.Recalc();
  EngineValues v;
  model.GetData(v);
  const std::array<double, 9> now = {v.rad_kr, v.rast_cil, v.dl_shat,   v.k_mat, v.mom_in,
                                     v.t_sud,  v.t_dv,     v.k_samoreg, v.k_nagr};
  if (before.Results() != now) {
    state.SkipWithError("the model before its trace computes otherwise");
    return;
  }
  for (auto _ : state) {
    before.Recalc();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RecalcBeforeTrace)->Repetitions(5)->ReportAggregatesOnly(true);

// With a trace attached, as the window's calculator computes.
void BM_RecalcTraced(benchmark::State& state) {
  ModelTrace trace;
  Tdiz model;
  model.SetTrace(&trace);
  CalibratedOnK84EF(model);
  for (auto _ : state) {
    model.Recalc();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RecalcTraced);

// The explanation of one report ("Как рассчитано"), from the calculator's trace.
void BM_Explain(benchmark::State& state) {
  ModelTrace trace;
  Tdiz model;
  model.SetTrace(&trace);
  model.Calibrate(dvi_.slot(kReferenceSlot));
  trace.slot = 1;
  model.SetData("K84EF", 0, 121, 2750, 84, 180, 1, 70);
  model.Recalc();
  for (auto _ : state) benchmark::DoNotOptimize(Explain(trace, 3, '.'));
}
BENCHMARK(BM_Explain)->Unit(benchmark::kMicrosecond);

void BM_BuildReport(benchmark::State& state) {
  Tdiz model;
  CalibratedOnK84EF(model);
  model.Recalc();
  EngineValues v;
  model.GetData(v);
  for (auto _ : state) benchmark::DoNotOptimize(BuildReport(3, GroupLoadText(3), v, '.'));
}
BENCHMARK(BM_BuildReport);

// An undo of a store in the 90-slot catalogue, with its redo, the run's
// watchers told of each (one watcher, as a list window is).
void BM_UndoStore(benchmark::State& state) {
  RunCatalogue run;
  run.Start(dvi_);
  int told = 0;
  run.Watch([&] { ++told; });
  for (int k = 1; k <= SAM40; ++k) run.Store(k, dvi_.slot(k));  // a run that stored everywhere
  for (auto _ : state) {
    benchmark::DoNotOptimize(run.Undo());
    benchmark::DoNotOptimize(run.Redo());
  }
  benchmark::DoNotOptimize(told);
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UndoStore)->Unit(benchmark::kMicrosecond);

void BM_SaveAndExport(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("diz-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string cat_file = (dir / "DVI.Tex").string();
  const std::string pas_file = (dir / "diz0.PAS").string();
  for (auto _ : state) {
    SaveCatalogue(dvi_, cat_file);
    WriteSourceTable(dvi_, pas_file);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveAndExport)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Load(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("diz-bench-load-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string cat_file = (dir / "DVI.Tex").string();
  SaveCatalogue(dvi_, cat_file);
  Catalogue cat;
  for (auto _ : state) LoadCatalogue(cat, cat_file);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
