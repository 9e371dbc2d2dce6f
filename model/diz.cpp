/*
 * Computes the engine's figures as a chain of steps, each stored value rounded to double before
 * later steps read it. Calibrate derives k_mom and k_tdv from the reference record, and Recalc
 * multiplies them in. Calibrate overwrites the inputs, so the order is Calibrate, SetData, Recalc,
 * GetData. The steps are templates over an observer, NoTrace or TraceWriter, so traced and
 * untraced runs share the same arithmetic.
 */
#include "model/diz.h"

#include <cmath>
#include <cstddef>

#include "errors/errors.h"
#include "model/constants.h"
#include "model/extended.h"

namespace diz {

namespace {

using X = Extended;

X Make(const DecimalConstant& c) {
  return X::FromParts(c.significand, c.exponent);
}

// The inexact constants as values, made once.
struct ConstantValues {
  X two_pi = Make(kTwoPi);
  X self_regulation = Make(kSelfRegulationAtFullLoad);
  X c0_6 = Make(k0_6);
  X c0_17 = Make(k0_17);
  X c0_38 = Make(k0_38);
  X c1_4 = Make(k1_4);
  X c716_2 = Make(k716_2);
};

const ConstantValues& ModelConstants() {
  // Built on the first call, which comes from inside a computation whose Scope is already held, so
  // the 64-bit significands are converted at full precision.
  static const ConstantValues values;
  return values;
}

// Division with the two floating-point errors tested before it is carried out,
// so the result never depends on the processor's exception masks or flags.
// Values, not references: so the x87 path inlines (a third faster Recalc).
X Div(X a, X b) {
  if (b.IsZero()) {
    // 0/0 is told apart first: with obor0 at 0, a moch0 of 2750 raises ZeroDivideError, a moch0 of
    // 0 InvalidOpError.
    if (a.IsZero()) throw InvalidOpError();
    throw ZeroDivideError();
  }
  return a / b;
}

// Rounds to double as a store does; a finite value beyond the double range is
// the overflow error.
double Round(X x) {
  const double d = x.ToDouble();
  // An x that is infinite already passes through unchanged.
  if (std::isinf(d) && !x.IsInf()) throw OverflowError();
  return d;
}

// The observer of an untraced computation: every call does nothing, so the
// steps compile to what they would be without one.
struct NoTrace {
  void Begin(ModelStep) {}
  void Done(ModelStep, double) {}
  // Takes the unrounded value, so an untraced run makes no conversion to double for it.
  void Done(ModelStep, const X&) {}
  void Rule(KMatRule) {}
};

// Writes one computation into its part of the trace: the step begun (so that a
// failure names it), each value stored, the material code's rule; and keeps
// the trace's record of which computation last set k_mat.
class TraceWriter {
 public:
  TraceWriter(ModelTrace& trace, ComputationTrace& part, KMatSource source)
      : trace_(trace), part_(part), source_(source) {}

  void Begin(ModelStep step) { current_ = step; }
  void Done(ModelStep step, double value) {
    const auto n = static_cast<std::size_t>(step);
    part_.values[n] = value;
    // Bit n stands for step n, which tells a stored 0 from a step not reached.
    part_.done |= 1u << n;
    if (step != ModelStep::kKMat) return;
    // Reads the rule, so Rule must be called before Done for kKMat. A kept value is credited to
    // the computation that last set it; a new one becomes the origin.
    if (part_.k_mat_rule == KMatRule::kKept) {
      part_.k_mat_from = trace_.k_mat_origin;
    } else {
      trace_.k_mat_origin = {source_, part_.slot, part_.in.nazv, part_.in.mat, value};
    }
  }
  void Done(ModelStep step, const X& value) { Done(step, value.ToDouble()); }
  void Rule(KMatRule rule) { part_.k_mat_rule = rule; }
  void Fail(const Error& e) { part_.failure = ModelFailure{current_, e.message()}; }

 private:
  ModelTrace& trace_;
  ComputationTrace& part_;
  KMatSource source_;
  ModelStep current_ = ModelStep::kDlShat;
};

// One step: told as begun, computed, its value told as stored.
template <class Observer, class Compute>
double Step(Observer& observer, ModelStep step, Compute compute) {
  observer.Begin(step);
  // If this throws, Done is not called and the caller's assignment does not happen, so the field
  // keeps its old value.
  const double value = compute();
  observer.Done(step, value);
  return value;
}

}  // namespace

template <class Observer>
void Tdiz::ComputeDimensionsAndInertia(Observer& o) {
  const ConstantValues& k = ModelConstants();
  // With SS 180 and DD 84 the three dimensions are 360, 90 and 126.
  dl_shat = Step(o, ModelStep::kDlShat, [&] { return Round(X(2) * SS); });
  rad_kr = Step(o, ModelStep::kRadKr, [&] { return Round(X(SS) / 2); });
  rast_cil = Step(o, ModelStep::kRastCil, [&] { return Round(X(1.5) * DD); });
  // Stays in extended format, unlike the stored fields; rounding it to double could change the
  // last digits of k_mat and mom_in.
  const X sq = Sqrt(X(bb));
  if (mat == 0) {
    o.Rule(KMatRule::kCastIron);
    // For DD 84, SS 180 and bb 1 this is 0.6 * 84 + 0.25 * 360 = 140.4.
    k_mat =
        Step(o, ModelStep::kKMat, [&] { return Round(sq * (k.c0_6 * DD) + X(0.25) * dl_shat); });
  } else if (mat == 1) {
    o.Rule(KMatRule::kSilumin);
    k_mat =
        Step(o, ModelStep::kKMat, [&] { return Round(k.c0_38 * dl_shat - sq * (k.c0_17 * DD)); });
  } else {
    // Any other material code leaves k_mat from the last computation that set it, calibration
    // included, or 0 if none has, so the result depends on earlier calls.
    o.Rule(KMatRule::kKept);
    o.Done(ModelStep::kKMat, k_mat);
  }
  mom_in = Step(o, ModelStep::kMomIn0, [&] {
    const X r = rad_kr;
    const X dividend =
        (sq * (X(1.25) * r * r * r * DD)) * (sq * (X(k_mat) * DD) + X(rast_cil) * DD);
    const X divisor = (sq * (k.c1_4 * DD) + r) * 100000;
    return Round(Div(dividend, divisor));
  });
}

template <class Observer>
void Tdiz::CalibrateSteps(const tdvidiz& ref, Observer& o) {
  const ConstantValues& k = ModelConstants();
  obor0 = ref.obor0;
  moch0 = ref.moch0;
  DD = ref.DD;
  SS = ref.SS;
  mat = ref.mat;
  bb = ref.bb;
  grup = 50;
  ComputeDimensionsAndInertia(o);
  t_sud0 = Step(o, ModelStep::kTSud0, [&] { return Round(Div(mom_in, 6840)); });
  // Makes the reference engine come out at 200: Recalc scales mom_in by this factor before
  // dividing by the same 6840. A mom_in of 0 ends here with ZeroDivideError.
  k_mom = Step(o, ModelStep::kKMom, [&] { return Round(Div(200, t_sud0)); });
  const double m = Step(o, ModelStep::kTorque, [&] { return Round(Div(k.c716_2 * moch0, obor0)); });
  t_dv =
      Step(o, ModelStep::kTDv, [&] { return Round(Div(k.two_pi * obor0 * mom_in, X(120) * m)); });
  // At load 50, Recalc's 50/1500 is four times the 1/120 used for t_dv above, so this factor
  // brings the reference engine to 5.
  k_tdv = Step(o, ModelStep::kKTdv, [&] { return Round(Div(5, X(4) * t_dv)); });
}

template <class Observer>
void Tdiz::RecalcSteps(Observer& o) {
  const ConstantValues& k = ModelConstants();
  ComputeDimensionsAndInertia(o);
  // Divides before multiplying, where CalibrateSteps multiplies first; the two orders can round
  // differently, so they must not be merged.
  const double m = Step(o, ModelStep::kTorque, [&] { return Round(Div(moch0, obor0) * k.c716_2); });
  const X load = grup;
  t_dv = Step(o, ModelStep::kTDv,
              [&] { return Round(Div(k.two_pi * k_tdv * obor0 * mom_in * load, X(1500) * m)); });
  // Must follow t_dv, which takes the unscaled moment as in calibration. Repeated calls do not
  // pile up the factor, since mom_in is computed anew each time.
  mom_in = Step(o, ModelStep::kMomIn, [&] { return Round(X(k_mom) * mom_in); });
  t_sud = Step(o, ModelStep::kTSud, [&] { return Round(Div(mom_in, 6840)); });
  // Told by hand instead of through Step, which would round g to double; the formulas below need
  // it in extended format.
  o.Begin(ModelStep::kLoadShare);
  const X g = load / 100;
  o.Done(ModelStep::kLoadShare, g);
  k_samoreg = Step(o, ModelStep::kKSamoreg, [&] { return Round(g * k.self_regulation * g * g); });
  // For moch0 2750, obor0 121 and load 70 this is 22.727 * 0.343, about 7.795.
  k_nagr = Step(o, ModelStep::kKNagr, [&] { return Round(Div(moch0, obor0) * g * g * g); });
}

void Tdiz::Calibrate(const tdvidiz& ref) {
  if (trace_ != nullptr) {
    CalibrateTraced(ref);
    return;
  }
  [[maybe_unused]] const X::Scope scope;
  NoTrace none;
  CalibrateSteps(ref, none);
}

// Kept out of line, so that the untraced computation's code stays what it was.
[[gnu::noinline]] void Tdiz::CalibrateTraced(const tdvidiz& ref) {
  [[maybe_unused]] const X::Scope scope;
  ComputationTrace& part = trace_->calibration;
  // Clears the last run's values, so a failure cannot show stale ones; k_mat_origin lies outside
  // the part and survives for a kept k_mat.
  part = ComputationTrace{};
  part.ran = true;
  part.slot = kReferenceSlot;
  part.in = {{SlotName(ref), ref.obor0, ref.moch0, ref.DD, ref.SS, ref.mat, ref.bb}, 50};
  // These are the factors held before this calibration replaces them.
  part.k_mom = k_mom;
  part.k_tdv = k_tdv;
  TraceWriter writer(*trace_, part, KMatSource::kCalibration);
  try {
    CalibrateSteps(ref, writer);
  } catch (const Error& e) {
    writer.Fail(e);
    // Rethrown so that the caller meets the same error with or without a trace.
    throw;
  }
}

void Tdiz::SetData(const std::string& nazv_in, std::uint8_t mat_in, double obor0_in,
                   double moch0_in, double DD_in, double SS_in, std::uint8_t bb_in,
                   std::uint8_t grup_in) {
  // Stores the inputs alone; the results still belong to the previous computation until Recalc
  // runs.
  nazv = nazv_in;
  mat = mat_in;
  obor0 = obor0_in;
  moch0 = moch0_in;
  DD = DD_in;
  SS = SS_in;
  bb = bb_in;
  grup = grup_in;
}

void Tdiz::Recalc() {
  if (trace_ != nullptr) {
    RecalcTraced();
    return;
  }
  [[maybe_unused]] const X::Scope scope;
  NoTrace none;
  RecalcSteps(none);
}

[[gnu::noinline]] void Tdiz::RecalcTraced() {
  [[maybe_unused]] const X::Scope scope;
  ComputationTrace& part = trace_->engine;
  part = ComputationTrace{};
  part.ran = true;
  // Copied from the trace, so its owner has to set the slot before calling Recalc.
  part.slot = trace_->slot;
  part.in = {{nazv, obor0, moch0, DD, SS, mat, bb}, grup};
  part.k_mom = k_mom;
  part.k_tdv = k_tdv;
  TraceWriter writer(*trace_, part, KMatSource::kEngine);
  try {
    RecalcSteps(writer);
  } catch (const Error& e) {
    writer.Fail(e);
    throw;
  }
}

void Tdiz::GetData(std::string& nazv_out, double& obor0_out, double& moch0_out, double& DD_out,
                   double& SS_out, std::uint8_t& mat_out, std::uint8_t& bb_out,
                   std::uint8_t& grup_out, double& rad_kr_out, double& rast_cil_out,
                   double& dl_shat_out, double& k_mat_out, double& mom_in_out, double& t_sud_out,
                   double& t_dv_out, double& k_samoreg_out, double& k_nagr_out) const {
  // Copies without computing: after a failed Recalc, new values from the finished steps stand
  // beside old ones.
  nazv_out = nazv;
  obor0_out = obor0;
  moch0_out = moch0;
  DD_out = DD;
  SS_out = SS;
  mat_out = mat;
  bb_out = bb;
  grup_out = grup;
  rad_kr_out = rad_kr;
  rast_cil_out = rast_cil;
  dl_shat_out = dl_shat;
  k_mat_out = k_mat;
  mom_in_out = mom_in;
  t_sud_out = t_sud;
  t_dv_out = t_dv;
  k_samoreg_out = k_samoreg;
  k_nagr_out = k_nagr;
}

void Tdiz::GetData(EngineValues& v) const {
  // Most of these arguments are doubles, so a swapped pair would still compile; keep the order of
  // the parameters.
  GetData(v.nazv, v.obor0, v.moch0, v.DD, v.SS, v.mat, v.bb, v.grup, v.rad_kr, v.rast_cil,
          v.dl_shat, v.k_mat, v.mom_in, v.t_sud, v.t_dv, v.k_samoreg, v.k_nagr);
}

}  // namespace diz
