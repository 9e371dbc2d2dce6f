// Tdiz: the engine model. Holds one engine's inputs and load, computes its
// dimensions, material coefficient, moment of inertia, time constants and
// coefficients, and carries the calibration to the reference engine (the record
// of slot 6 at 50 % load: ship time constant 200, engine time constant 5). It
// needs of the catalogue the record type alone.
//
// Arithmetic: every operation in the x87 extended format (64-bit significand,
// round to nearest, model/extended.h), evaluated in the order written; every
// stored field and the torque terms M and M' are rounded to double at that
// moment. The 15th digit of the report depends on it, and every platform gives
// the same bits: the native x87 where there is one, held at 64 bits for each
// Calibrate and Recalc whatever the caller's settings, else a software type.
//
// Example, on the built-in catalogue:
//   Tdiz diz;
//   diz.Calibrate(dvi_.slot(kReferenceSlot));  // k_mom 22.1642560256858,
//                                              // k_tdv 0.0539748078242381
//   diz.SetData("K84EF", 0, 121, 2750, 84, 180, 1, 70);
//   diz.Recalc();                              // t_sud 267.362221581323, t_dv 9.70698746784768,
//                                              // k_nagr 7.79545454545455
// Errors: ZeroDivideError, InvalidOpError (0/0), OverflowError (a value beyond
// the double range when stored). The failing step and all later ones leave
// their fields unchanged; earlier steps keep their new values.
//
// A trace attached with SetTrace (model/trace.h) receives each computation's
// steps as they run, the failing one with its error; without one, nothing is
// recorded and nothing is paid for it.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/record.h"
#include "model/trace.h"

namespace diz {

// Every input and result the model gives out, in the order of GetData.
// The inputs (EngineInputs, record.h) first.
struct EngineValues : EngineInputs {
  std::uint8_t grup = 0;
  double rad_kr = 0, rast_cil = 0, dl_shat = 0, k_mat = 0, mom_in = 0, t_sud = 0, t_dv = 0,
         k_samoreg = 0, k_nagr = 0;
};

class Tdiz {
 public:
  // Takes the reference engine's six inputs from ref (the record of slot 6,
  // kReferenceSlot) and fixes k_mom and k_tdv. The name is not copied.
  void Calibrate(const tdvidiz& ref);

  void SetData(const std::string& nazv, std::uint8_t mat, double obor0, double moch0, double DD,
               double SS, std::uint8_t bb, std::uint8_t grup);
  void SetData(const EngineInputs& in, std::uint8_t grup) {
    SetData(in.nazv, in.mat, in.obor0, in.moch0, in.DD, in.SS, in.bb, grup);
  }

  void Recalc();

  // The trace each later Calibrate and Recalc writes into (model/trace.h), or
  // none (nullptr, the default). It must outlive its use; a copy of the model
  // writes into the same trace.
  void SetTrace(ModelTrace* trace) { trace_ = trace; }
  ModelTrace* trace() const { return trace_; }

  void GetData(std::string& nazv, double& obor0, double& moch0, double& DD, double& SS,
               std::uint8_t& mat, std::uint8_t& bb, std::uint8_t& grup, double& rad_kr,
               double& rast_cil, double& dl_shat, double& k_mat, double& mom_in, double& t_sud,
               double& t_dv, double& k_samoreg, double& k_nagr) const;
  void GetData(EngineValues& v) const;

  // Calibration factors, for tests and diagnostics; the window never reads them.
  double t_sud0_value() const { return t_sud0; }
  double k_mom_value() const { return k_mom; }
  double k_tdv_value() const { return k_tdv; }

 private:
  // The steps of Calibrate and Recalc, each told to an observer as it runs:
  // the trace's writer, or one that does nothing and compiles away (diz.cpp).
  // ComputeDimensionsAndInertia holds the steps both share: the dimensions,
  // the material coefficient and the unscaled moment of inertia.
  template <class Observer>
  void ComputeDimensionsAndInertia(Observer& observer);
  template <class Observer>
  void CalibrateSteps(const tdvidiz& ref, Observer& observer);
  template <class Observer>
  void RecalcSteps(Observer& observer);
  // Calibrate and Recalc with a trace attached.
  void CalibrateTraced(const tdvidiz& ref);
  void RecalcTraced();

  std::string nazv;
  double obor0 = 0;
  double moch0 = 0;
  double DD = 0;
  double SS = 0;
  std::uint8_t mat = 0;
  std::uint8_t bb = 0;
  std::uint8_t grup = 0;
  double rad_kr = 0;
  double rast_cil = 0;
  double dl_shat = 0;
  double k_mat = 0;
  double mom_in = 0;
  double t_sud0 = 0;
  double t_sud = 0;
  double t_dv = 0;
  double k_samoreg = 0;
  double k_nagr = 0;
  double k_mom = 0;
  double k_tdv = 0;
  ModelTrace* trace_ = nullptr;
};

}  // namespace diz
