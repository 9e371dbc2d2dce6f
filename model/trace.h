// ModelTrace: the engine model's own account of a computation, from which the
// report's explanation ("Как рассчитано", report/explanation.h) is written.
//
// Attached to a model (Tdiz::SetTrace), it receives from each Calibrate and
// Recalc, as their steps run: the inputs the computation started from, the
// value each step stored (the load share g, which the model keeps in extended,
// rounded to double), the rule the material code chose, and the step that
// failed with its error; the steps after a failure are absent. The model's own
// steps write it, so it holds exactly what the report shows, and attaching it
// changes no bit of any result. With no trace attached (the default) the steps
// run as if there were none: they are compiled once without the observer.
//
// Example, on the built-in catalogue:
//   ModelTrace trace;
//   Tdiz diz;
//   diz.SetTrace(&trace);
//   diz.Calibrate(dvi_.slot(kReferenceSlot));
//   trace.calibration.value(ModelStep::kKMom);  // 22.1642560256858, diz.k_mom_value()
//   trace.slot = 1;                             // the caller's: the model knows no slots
//   diz.SetData("K84EF", 2, 121, 2750, 84, 180, 1, 70);
//   diz.Recalc();
//   trace.engine.k_mat_rule;                    // KMatRule::kKept: code 2 computes nothing
//   trace.engine.k_mat_from;                    // {kCalibration, slot 6, "RND90", code 0, 131.5}
//   trace.engine.value(ModelStep::kTSud);       // 258.430075289755, the report's t_sud
//   diz.SetData("K84EF", 0, 0, 2750, 84, 180, 1, 70);
//   diz.Recalc();                               // throws ZeroDivideError
//   trace.engine.failure->step;                 // ModelStep::kTorque, with the message
//                                               // "Floating point division by zero"
//   trace.engine.Has(ModelStep::kMomIn0);       // true: the steps before it ran
//   trace.engine.Has(ModelStep::kTDv);          // false, and every later step
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/record.h"

namespace diz {

// The steps of Calibrate and Recalc; kCalibrationSteps and kRecalcSteps give
// the order in which each runs them.
enum class ModelStep : std::uint8_t {
  kDlShat,     // dl_shat = 2 * SS
  kRadKr,      // rad_kr = SS / 2
  kRastCil,    // rast_cil = 1.5 * DD
  kKMat,       // k_mat by the material code's rule, or kept
  kMomIn0,     // the moment of inertia before scaling
  kTSud0,      // calibration: the ship's time constant before scaling
  kKMom,       // calibration: k_mom, the inertia's scale
  kTorque,     // the torque term: M in the calibration, M' in Recalc
  kTDv,        // t_dv: before scaling in the calibration, scaled in Recalc
  kKTdv,       // calibration: k_tdv, the engine time constant's scale
  kMomIn,      // Recalc: mom_in, the moment of inertia scaled by k_mom
  kTSud,       // Recalc: t_sud
  kLoadShare,  // Recalc: g, the load as a share of full load
  kKSamoreg,   // Recalc: k_samoreg
  kKNagr,      // Recalc: k_nagr
};
inline constexpr std::size_t kModelStepCount = 15;

inline constexpr std::array<ModelStep, 10> kCalibrationSteps = {
    ModelStep::kDlShat, ModelStep::kRadKr, ModelStep::kRastCil, ModelStep::kKMat,
    ModelStep::kMomIn0, ModelStep::kTSud0, ModelStep::kKMom,    ModelStep::kTorque,
    ModelStep::kTDv,    ModelStep::kKTdv};
inline constexpr std::array<ModelStep, 12> kRecalcSteps = {
    ModelStep::kDlShat, ModelStep::kRadKr,     ModelStep::kRastCil,  ModelStep::kKMat,
    ModelStep::kMomIn0, ModelStep::kTorque,    ModelStep::kTDv,      ModelStep::kMomIn,
    ModelStep::kTSud,   ModelStep::kLoadShare, ModelStep::kKSamoreg, ModelStep::kKNagr};

// The rule the material code chose for k_mat.
enum class KMatRule : std::uint8_t {
  kCastIron,  // code 0: sqrt(bb) * 0.6 * DD + 0.25 * dl_shat
  kSilumin,   // code 1: 0.38 * dl_shat - sqrt(bb) * 0.17 * DD
  kKept,      // any other code: the model keeps the k_mat it holds
};

// Which computation last set the model's k_mat.
enum class KMatSource : std::uint8_t {
  kUnknown,      // none since the trace was attached: a new model's 0, or one set before
  kCalibration,  // the calibration on the reference engine
  kEngine,       // a Recalc
};

struct KMatOrigin {
  KMatSource source = KMatSource::kUnknown;
  int slot = 0;      // the catalogue slot of that engine (0: not given)
  std::string nazv;  // its name
  std::uint8_t mat = 0;
  double value = 0;  // the coefficient it set
};

// The inputs a computation started from.
struct ModelInputs : EngineInputs {
  std::uint8_t grup = 0;  // the load in per cent (50 in the calibration)
};

struct ModelFailure {
  ModelStep step = ModelStep::kDlShat;
  std::string message;  // the error's message (errors/errors.h), as the error box gives it
};

// One Calibrate or Recalc.
struct ComputationTrace {
  bool ran = false;
  int slot = 0;  // the catalogue slot of the engine (0: not given)
  ModelInputs in;
  double k_mom = 0, k_tdv = 0;  // the calibration's scales the model held as it began
  KMatRule k_mat_rule = KMatRule::kCastIron;
  KMatOrigin k_mat_from;  // with KMatRule::kKept, where the coefficient kept came from
  std::optional<ModelFailure> failure;
  std::array<double, kModelStepCount> values{};
  std::uint32_t done = 0;  // bit n: step n stored its value

  bool Has(ModelStep step) const { return (done >> static_cast<unsigned>(step)) & 1u; }
  // The value a step stored; 0 for a step that did not run.
  double value(ModelStep step) const { return values[static_cast<std::size_t>(step)]; }
};

struct ModelTrace {
  // The catalogue slot of the engine the next Recalc computes, given by the
  // caller (the model knows no slots); 0 when there is none.
  int slot = 0;
  ComputationTrace calibration;  // the last Calibrate (slot kReferenceSlot)
  ComputationTrace engine;       // the last Recalc
  KMatOrigin k_mat_origin;       // the computation that last set the model's k_mat
};

}  // namespace diz
