// The model's trace: each step's value as the model stored it, the material
// code's rule and where a kept coefficient came from, and a failing step named
// with the steps after it absent. (That a trace changes no result is checked
// bit for bit on every golden report, golden_test.cpp.)
#include "model/trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "model/diz.h"
#include "model/extended.h"
#include "text/numtext.h"

namespace diz {
namespace {

std::string Formatted(double v) {
  return FormatNum(v, '.');
}

TEST(Trace, HeaderExampleHolds) {
  ModelTrace trace;
  Tdiz diz;
  diz.SetTrace(&trace);
  diz.Calibrate(dvi_.slot(kReferenceSlot));
  EXPECT_EQ(Formatted(trace.calibration.value(ModelStep::kKMom)), "22.1642560256858");
  EXPECT_EQ(trace.calibration.value(ModelStep::kKMom), diz.k_mom_value());
  trace.slot = 1;
  diz.SetData("K84EF", 2, 121, 2750, 84, 180, 1, 70);
  diz.Recalc();
  EXPECT_EQ(trace.engine.k_mat_rule, KMatRule::kKept);
  const KMatOrigin& from = trace.engine.k_mat_from;
  EXPECT_EQ(from.source, KMatSource::kCalibration);
  EXPECT_EQ(from.slot, 6);
  EXPECT_EQ(from.nazv, "RND90");
  EXPECT_EQ(from.mat, 0);
  EXPECT_EQ(from.value, 131.5);
  EXPECT_EQ(Formatted(trace.engine.value(ModelStep::kTSud)), "258.430075289755");

  diz.SetData("K84EF", 0, 0, 2750, 84, 180, 1, 70);
  EXPECT_THROW(diz.Recalc(), ZeroDivideError);
  ASSERT_TRUE(trace.engine.failure);
  EXPECT_EQ(trace.engine.failure->step, ModelStep::kTorque);
  EXPECT_EQ(trace.engine.failure->message, "Floating point division by zero");
  EXPECT_TRUE(trace.engine.Has(ModelStep::kMomIn0));
  EXPECT_FALSE(trace.engine.Has(ModelStep::kTDv));
}

// Every step of both computations ran, in the order given, and holds what the
// model stored: its fields, the calibration's scales, the inputs it began with.
TEST(Trace, HoldsEveryValueTheModelStored) {
  for (std::uint8_t code : {0, 1}) {
    ModelTrace trace;
    Tdiz d;
    d.SetTrace(&trace);
    d.Calibrate(dvi_.slot(kReferenceSlot));
    const ComputationTrace& c = trace.calibration;
    for (ModelStep step : kCalibrationSteps) EXPECT_TRUE(c.Has(step)) << int(step);
    EXPECT_EQ(c.done, (1u << kCalibrationSteps.size()) - 1) << "the calibration's steps only";
    EXPECT_EQ(c.value(ModelStep::kTSud0), d.t_sud0_value());
    EXPECT_EQ(c.value(ModelStep::kKTdv), d.k_tdv_value());
    EngineValues reference;
    d.GetData(reference);
    EXPECT_EQ(c.value(ModelStep::kMomIn0), reference.mom_in);
    EXPECT_EQ(c.value(ModelStep::kTDv), reference.t_dv);
    EXPECT_EQ(c.value(ModelStep::kKMat), reference.k_mat);
    EXPECT_EQ(c.in.nazv, "RND90");
    EXPECT_EQ(Formatted(c.in.moch0) + " " + Formatted(c.in.SS) + " " + std::to_string(c.in.grup),
              "2900 155 50");

    trace.slot = 32;
    d.SetData("10SSF", code, 118, 2900, 160, 90, 1, 80);
    d.Recalc();
    const ComputationTrace& e = trace.engine;
    EXPECT_TRUE(e.ran);
    EXPECT_EQ(e.slot, 32);
    EXPECT_FALSE(e.failure);
    std::uint32_t recalc_steps = 0;
    for (ModelStep step : kRecalcSteps) recalc_steps |= 1u << static_cast<unsigned>(step);
    EXPECT_EQ(e.done, recalc_steps);
    EXPECT_EQ(e.k_mat_rule, code == 0 ? KMatRule::kCastIron : KMatRule::kSilumin);
    EXPECT_EQ(e.k_mom, d.k_mom_value());
    EXPECT_EQ(e.k_tdv, d.k_tdv_value());
    EngineValues v;
    d.GetData(v);
    EXPECT_EQ(e.in.nazv, v.nazv);
    EXPECT_EQ(e.in.grup, 80);
    const std::vector<std::pair<ModelStep, double>> stored = {
        {ModelStep::kDlShat, v.dl_shat},   {ModelStep::kRadKr, v.rad_kr},
        {ModelStep::kRastCil, v.rast_cil}, {ModelStep::kKMat, v.k_mat},
        {ModelStep::kMomIn, v.mom_in},     {ModelStep::kTSud, v.t_sud},
        {ModelStep::kTDv, v.t_dv},         {ModelStep::kKSamoreg, v.k_samoreg},
        {ModelStep::kKNagr, v.k_nagr},     {ModelStep::kLoadShare, 0.8}};
    for (const auto& [step, value] : stored) {
      EXPECT_EQ(e.value(step), value) << int(step) << " code " << int(code);
    }
    // The moment of inertia before scaling, which the scaled one was made of.
    const Extended::Scope scope;
    EXPECT_EQ((Extended(e.k_mom) * e.value(ModelStep::kMomIn0)).ToDouble(), v.mom_in);
    EXPECT_EQ(Formatted(e.value(ModelStep::kTorque)), "17601.5254237288");
  }
}

// A failing step is named with its error; the steps before it in the
// computation's order hold their values, it and the ones after do not.
TEST(Trace, FailingStepNamedAndLaterStepsAbsent) {
  struct Case {
    const char* what;
    bool calibration;
    std::function<void(tdvidiz&)> change;  // the engine's record (the reference's in a calibration)
    std::uint8_t grup;
    ModelStep step;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"speed 0", false, [](tdvidiz& r) { r.obor0 = 0; }, 50, ModelStep::kTorque,
       "Floating point division by zero"},
      {"power 0", false, [](tdvidiz& r) { r.moch0 = 0; }, 50, ModelStep::kTDv,
       "Floating point division by zero"},
      {"power 0 at load 0", false, [](tdvidiz& r) { r.moch0 = 0; }, 0, ModelStep::kTDv,
       "Invalid floating point operation"},
      {"stroke and cavities 0", false, [](tdvidiz& r) { r.SS = 0, r.bb = 0; }, 50,
       ModelStep::kMomIn0, "Invalid floating point operation"},
      {"bore beyond double after x1.5", false, [](tdvidiz& r) { r.DD = 1.5e308; }, 50,
       ModelStep::kRastCil, "Floating point overflow"},
      {"reference speed 0", true, [](tdvidiz& r) { r.obor0 = 0; }, 50, ModelStep::kTorque,
       "Floating point division by zero"},
      {"reference stroke 0", true, [](tdvidiz& r) { r.SS = 0; }, 50, ModelStep::kKMom,
       "Floating point division by zero"},
      {"reference power 0", true, [](tdvidiz& r) { r.moch0 = 0; }, 50, ModelStep::kTDv,
       "Floating point division by zero"},
  };
  for (const Case& c : cases) {
    Catalogue cat = dvi_;
    tdvidiz& record = cat.slot(kReferenceSlot);
    ModelTrace trace;
    Tdiz d;
    d.SetTrace(&trace);
    if (c.calibration) c.change(record);
    try {
      d.Calibrate(record);
      c.change(record);
      d.SetData("E", record.mat, record.obor0, record.moch0, record.DD, record.SS, record.bb,
                c.grup);
      d.Recalc();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const FloatError& e) {
      EXPECT_EQ(e.message(), c.message) << c.what;
    }
    const ComputationTrace& part = c.calibration ? trace.calibration : trace.engine;
    EXPECT_EQ(c.calibration, !trace.engine.ran) << c.what;
    ASSERT_TRUE(part.failure) << c.what;
    EXPECT_EQ(part.failure->step, c.step) << c.what;
    EXPECT_EQ(part.failure->message, c.message) << c.what;
    bool before = true;
    const auto check = [&](ModelStep step) {
      if (step == c.step) before = false;
      EXPECT_EQ(part.Has(step), before) << c.what << ", step " << int(step);
    };
    if (c.calibration) {
      for (ModelStep step : kCalibrationSteps) check(step);
    } else {
      for (ModelStep step : kRecalcSteps) check(step);
    }
  }
}

// Which computation set the coefficient a code other than 0 and 1 keeps: the
// calibration at first, then the last engine with code 0 or 1, through any
// number of kept ones; unknown for a trace attached to a model already at work.
TEST(Trace, KeptMaterialCoefficientNamesItsOrigin) {
  ModelTrace trace;
  Tdiz d;
  d.SetTrace(&trace);
  d.Calibrate(dvi_.slot(kReferenceSlot));
  const auto run = [&](int slot, const char* name, std::uint8_t code) {
    trace.slot = slot;
    d.SetData(name, code, 122, 2900, 90, 155, 1, 50);
    d.Recalc();
    const KMatOrigin& from = trace.engine.k_mat_from;
    return std::to_string(static_cast<int>(from.source)) + " " + std::to_string(from.slot) + " " +
           from.nazv + " " + std::to_string(from.mat) + " " + Formatted(from.value);
  };
  EXPECT_EQ(run(7, "A", 2), "1 6 RND90 0 131.5");
  EXPECT_EQ(trace.engine.value(ModelStep::kKMat), 131.5);
  run(8, "B", 1);
  EXPECT_EQ(trace.engine.k_mat_from.source, KMatSource::kUnknown) << "computed, not kept";
  EXPECT_EQ(run(9, "C", 2), "2 8 B 1 102.5");
  EXPECT_EQ(run(10, "D", 7), "2 8 B 1 102.5");
  run(11, "E", 0);
  EXPECT_EQ(run(12, "F", 255), "2 11 E 0 131.5");

  ModelTrace late;
  d.SetTrace(&late);
  d.SetData("G", 2, 122, 2900, 90, 155, 1, 50);
  d.Recalc();
  EXPECT_EQ(late.engine.k_mat_from.source, KMatSource::kUnknown);
  EXPECT_EQ(late.engine.value(ModelStep::kKMat), 131.5);
  EXPECT_FALSE(late.calibration.ran);
}

}  // namespace
}  // namespace diz
