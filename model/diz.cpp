#include "model/diz.h"

#include <cmath>

#include "core/errors.h"

namespace diz {

namespace {

using ext = long double;

// Constants as the nearest extended values of their decimals.
constexpr ext kTwoPi = 6.283185307179586477L;
constexpr ext kC = 0.021932454224643019155L;  // pi*pi/450 worked out in extended

// Division with the two floating-point errors tested before it is carried out,
// so the result never depends on the processor's exception masks or flags.
ext Div(ext a, ext b) {
  if (b == 0) {
    if (a == 0) throw InvalidOpError();
    throw ZeroDivideError();
  }
  return a / b;
}

// Rounds to double as a store does; a finite value beyond the double range is
// the overflow error.
double Round(ext x) {
  const double d = static_cast<double>(x);
  if (std::isinf(d) && !std::isinf(x)) throw OverflowError();
  return d;
}

}  // namespace

void Tdiz::SharedSteps() {
  dl_shat = Round(2.0L * SS);
  rad_kr = Round(static_cast<ext>(SS) / 2.0L);
  rast_cil = Round(1.5L * DD);
  const ext sq = std::sqrt(static_cast<ext>(bb));
  if (mat == 0) {
    k_mat = Round(sq * (0.6L * DD) + 0.25L * dl_shat);
  } else if (mat == 1) {
    k_mat = Round(0.38L * dl_shat - sq * (0.17L * DD));
  }
  const ext r = rad_kr;
  const ext dividend = (sq * (1.25L * r * r * r * DD)) *
                       (sq * (k_mat * static_cast<ext>(DD)) + static_cast<ext>(rast_cil) * DD);
  const ext divisor = (sq * (1.4L * DD) + r) * 100000.0L;
  mom_in = Round(Div(dividend, divisor));
}

void Tdiz::Calibrate(const Catalogue& cat) {
  const tdvidiz& ref = cat.slot(6);
  obor0 = ref.obor0;
  moch0 = ref.moch0;
  DD = ref.DD;
  SS = ref.SS;
  mat = ref.mat;
  bb = ref.bb;
  grup = 50;
  SharedSteps();
  t_sud0 = Round(Div(mom_in, 6840.0L));
  k_mom = Round(Div(200.0L, t_sud0));
  const double m = Round(Div(716.2L * moch0, obor0));
  t_dv = Round(Div(kTwoPi * obor0 * mom_in, 120.0L * m));
  k_tdv = Round(Div(5.0L, 4.0L * t_dv));
}

void Tdiz::SetData(const std::string& nazv_in, std::uint8_t mat_in, double obor0_in,
                   double moch0_in, double DD_in, double SS_in, std::uint8_t bb_in,
                   std::uint8_t grup_in) {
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
  SharedSteps();
  const double m = Round(Div(moch0, obor0) * 716.2L);
  const ext load = grup;
  t_dv = Round(Div(kTwoPi * k_tdv * obor0 * mom_in * load, 1500.0L * m));
  mom_in = Round(k_mom * static_cast<ext>(mom_in));
  t_sud = Round(Div(mom_in, 6840.0L));
  const ext g = load / 100.0L;
  k_samoreg = Round(g * kC * g * g);
  k_nagr = Round(Div(moch0, obor0) * g * g * g);
}

void Tdiz::GetData(std::string& nazv_out, double& obor0_out, double& moch0_out, double& DD_out,
                   double& SS_out, std::uint8_t& mat_out, std::uint8_t& bb_out,
                   std::uint8_t& grup_out, double& rad_kr_out, double& rast_cil_out,
                   double& dl_shat_out, double& k_mat_out, double& mom_in_out, double& t_sud_out,
                   double& t_dv_out, double& k_samoreg_out, double& k_nagr_out) const {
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
  GetData(v.nazv, v.obor0, v.moch0, v.DD, v.SS, v.mat, v.bb, v.grup, v.rad_kr, v.rast_cil,
          v.dl_shat, v.k_mat, v.mom_in, v.t_sud, v.t_dv, v.k_samoreg, v.k_nagr);
}

}  // namespace diz
