// The engine model as it was before its trace (model/trace.h): its Recalc with
// no observer at all, kept only so that bench_core times the model's untraced
// path beside it in the same run. Not for any other use: the model is
// model/diz.h. bench_core checks at its start that both give the same bits.
//
//   ModelBeforeTrace m;
//   m.Calibrate(dvi_.slot(kReferenceSlot));
//   m.SetData(0, 121, 2750, 84, 180, 1, 70);
//   m.Recalc();
//   m.Results();  // {rad_kr, ..., k_nagr}, Tdiz's to the bit
#pragma once

#include <array>
#include <cstdint>

#include "catalogue/record.h"

namespace diz {

class ModelBeforeTrace {
 public:
  void Calibrate(const tdvidiz& ref);
  void SetData(std::uint8_t mat, double obor0, double moch0, double DD, double SS, std::uint8_t bb,
               std::uint8_t grup);
  void Recalc();
  // rad_kr, rast_cil, dl_shat, k_mat, mom_in, t_sud, t_dv, k_samoreg, k_nagr
  std::array<double, 9> Results() const;

 private:
  void ComputeDimensionsAndInertia();

  double obor0 = 0, moch0 = 0, DD = 0, SS = 0;
  std::uint8_t mat = 0, bb = 0, grup = 0;
  double rad_kr = 0, rast_cil = 0, dl_shat = 0, k_mat = 0, mom_in = 0, t_sud0 = 0, t_sud = 0,
         t_dv = 0, k_samoreg = 0, k_nagr = 0, k_mom = 0, k_tdv = 0;
};

}  // namespace diz
