// Copied from model/diz.cpp as it stood before the trace; see the header.
#include "bench/model_before_trace.h"

#include <cmath>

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
  static const ConstantValues values;
  return values;
}

// Division with the two floating-point errors tested before it is carried out,
// so the result never depends on the processor's exception masks or flags.
// Values, not references: so the x87 path inlines (a third faster Recalc).
X Div(X a, X b) {
  if (b.IsZero()) {
    if (a.IsZero()) throw InvalidOpError();
    throw ZeroDivideError();
  }
  return a / b;
}

// Rounds to double as a store does; a finite value beyond the double range is
// the overflow error.
double Round(X x) {
  const double d = x.ToDouble();
  if (std::isinf(d) && !x.IsInf()) throw OverflowError();
  return d;
}

}  // namespace

void ModelBeforeTrace::ComputeDimensionsAndInertia() {
  const ConstantValues& k = ModelConstants();
  dl_shat = Round(X(2) * SS);
  rad_kr = Round(X(SS) / 2);
  rast_cil = Round(X(1.5) * DD);
  const X sq = Sqrt(X(bb));
  if (mat == 0) {
    k_mat = Round(sq * (k.c0_6 * DD) + X(0.25) * dl_shat);
  } else if (mat == 1) {
    k_mat = Round(k.c0_38 * dl_shat - sq * (k.c0_17 * DD));
  }
  const X r = rad_kr;
  const X dividend = (sq * (X(1.25) * r * r * r * DD)) * (sq * (X(k_mat) * DD) + X(rast_cil) * DD);
  const X divisor = (sq * (k.c1_4 * DD) + r) * 100000;
  mom_in = Round(Div(dividend, divisor));
}

void ModelBeforeTrace::Calibrate(const tdvidiz& ref) {
  [[maybe_unused]] const X::Scope scope;
  const ConstantValues& k = ModelConstants();
  obor0 = ref.obor0;
  moch0 = ref.moch0;
  DD = ref.DD;
  SS = ref.SS;
  mat = ref.mat;
  bb = ref.bb;
  grup = 50;
  ComputeDimensionsAndInertia();
  t_sud0 = Round(Div(mom_in, 6840));
  k_mom = Round(Div(200, t_sud0));
  const double m = Round(Div(k.c716_2 * moch0, obor0));
  t_dv = Round(Div(k.two_pi * obor0 * mom_in, X(120) * m));
  k_tdv = Round(Div(5, X(4) * t_dv));
}

void ModelBeforeTrace::SetData(std::uint8_t mat_in, double obor0_in, double moch0_in, double DD_in,
                               double SS_in, std::uint8_t bb_in, std::uint8_t grup_in) {
  mat = mat_in;
  obor0 = obor0_in;
  moch0 = moch0_in;
  DD = DD_in;
  SS = SS_in;
  bb = bb_in;
  grup = grup_in;
}

void ModelBeforeTrace::Recalc() {
  [[maybe_unused]] const X::Scope scope;
  const ConstantValues& k = ModelConstants();
  ComputeDimensionsAndInertia();
  const double m = Round(Div(moch0, obor0) * k.c716_2);
  const X load = grup;
  t_dv = Round(Div(k.two_pi * k_tdv * obor0 * mom_in * load, X(1500) * m));
  mom_in = Round(X(k_mom) * mom_in);
  t_sud = Round(Div(mom_in, 6840));
  const X g = load / 100;
  k_samoreg = Round(g * k.self_regulation * g * g);
  k_nagr = Round(Div(moch0, obor0) * g * g * g);
}

std::array<double, 9> ModelBeforeTrace::Results() const {
  return {rad_kr, rast_cil, dl_shat, k_mat, mom_in, t_sud, t_dv, k_samoreg, k_nagr};
}

}  // namespace diz
