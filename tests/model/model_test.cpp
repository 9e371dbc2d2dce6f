/*
 * Drives the engine model through calibration and recalculation and compares what it stores with
 * worked numbers, exact doubles and error texts. A test usually calibrates a Tdiz on the reference
 * engine, which sets its scale factors, then hands it an engine with SetData, runs Recalc and
 * reads the results through GetData. The model keeps state between these calls: the factors, the
 * last material coefficient, and the older results of steps that an error kept from running. So
 * the order of calls matters, and several tests run two or more engines through one model.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/errors.h"
#include "model/diz.h"
#include "text/numtext.h"

namespace diz {
namespace {

// Text comparison covers at most 15 significant digits. Where a test needs the exact double, it
// compares the values without this.
std::string F(double v) {
  return FormatNum(v, '.');
}

EngineValues Values(const Tdiz& d) {
  EngineValues v;
  d.GetData(v);
  return v;
}

// The factors set here belong to this one model, so each test that calls it starts without another
// test's material coefficient or results.
Tdiz Calibrated() {
  Tdiz d;
  d.Calibrate(dvi_.slot(kReferenceSlot));
  return d;
}

TEST(Model, NewModelIsEmptyAndZero) {
  const EngineValues v = Values(Tdiz{});
  EXPECT_EQ(v.nazv, "");
  for (double x : {v.obor0, v.moch0, v.DD, v.SS, v.rad_kr, v.rast_cil, v.dl_shat, v.k_mat, v.mom_in,
                   v.t_sud, v.t_dv, v.k_samoreg, v.k_nagr}) {
    EXPECT_EQ(x, 0);
  }
  EXPECT_EQ(v.mat + v.bb + v.grup, 0);
}

TEST(Model, CalibrateOnBuiltinReferenceEngine) {
  Tdiz d;
  // Recalc runs here before any calibration and with material code 3. The leftovers, such as load
  // 90, must not survive the later Calibrate.
  d.SetData("keep", 3, 1, 2, 3, 4, 5, 90);
  d.Recalc();
  Tdiz fresh = Calibrated();
  const EngineValues v = Values(fresh);
  EXPECT_EQ(v.nazv, "");
  EXPECT_EQ(F(v.obor0) + " " + F(v.moch0) + " " + F(v.DD) + " " + F(v.SS), "122 2900 90 155");
  EXPECT_EQ(v.mat, 0);
  EXPECT_EQ(v.bb, 1);
  EXPECT_EQ(v.grup, 50);
  EXPECT_EQ(F(v.dl_shat), "310");
  EXPECT_EQ(F(v.rad_kr), "77.5");
  EXPECT_EQ(F(v.rast_cil), "135");
  EXPECT_EQ(F(v.k_mat), "131.5");
  // A calibration leaves the inertia unscaled. The factor checked below brings it to the reference
  // value: 61720.998 * 22.16426 = 1368000, which Recalc then gives for the same engine.
  EXPECT_EQ(F(v.mom_in), "61720.9979173065");
  EXPECT_EQ(F(fresh.t_sud0_value()), "9.02353770720855");
  EXPECT_EQ(F(fresh.k_mom_value()), "22.1642560256858");
  EXPECT_EQ(F(v.t_dv), "23.1589523036462");
  EXPECT_EQ(F(fresh.k_tdv_value()), "0.0539748078242381");
  // The calibration's counterpart of t_sud is kept apart as t_sud0, so this field stays 0 until a
  // Recalc.
  EXPECT_EQ(v.t_sud, 0);
  EXPECT_EQ(v.k_samoreg, 0);
  EXPECT_EQ(v.k_nagr, 0);

  // Calibrating a used model keeps its name.
  d.Calibrate(dvi_.slot(kReferenceSlot));
  EXPECT_EQ(Values(d).nazv, "keep");
  EXPECT_EQ(Values(d).grup, 50);
}

// The number of cavities is no column: the test passes 1 for every row. The results must stand in
// the order in which the test builds its own list.
struct Worked {
  const char* what;
  std::uint8_t mat;
  double obor0, moch0, DD, SS;
  std::uint8_t grup;
  // rad_kr, rast_cil, dl_shat, k_mat, mom_in, t_sud, t_dv, k_samoreg, k_nagr
  std::vector<std::string> results;
};

// The first row can be followed by hand: 155 / 2 = 77.5, 90 * 1.5 = 135, 155 * 2 = 310, and 0.5^3
// * 2900 / 122 = 2.97131147540984 for k_nagr. Going from load 50 to 80 multiplies k_samoreg and
// k_nagr by 1.6^3 = 4.096. The material code changes the inertia and, in the same proportion, both
// time constants, but neither of those two.
TEST(Model, WorkedValuesToAllFifteenDigits) {
  const std::vector<Worked> table = {
      {"RND90 at 50",
       0,
       122,
       2900,
       90,
       155,
       50,
       {"77.5", "135", "310", "131.5", "1368000", "200", "5", "0.00274155677808038",
        "2.97131147540984"}},
      {"RND90 at 80",
       0,
       122,
       2900,
       90,
       155,
       80,
       {"77.5", "135", "310", "131.5", "1368000", "200", "8", "0.0112294165630172",
        "12.1704918032787"}},
      {"RND90 code 1 at 50",
       1,
       122,
       2900,
       90,
       155,
       50,
       {"77.5", "135", "310", "102.5", "1219136.96060038", "178.236397748593", "4.45590994371482",
        "0.00274155677808038", "2.97131147540984"}},
      {"8U50 at 100",
       0,
       322,
       691,
       50,
       62,
       100,
       {"31", "75", "124", "61", "27784.7053748527", "4.06209142907203", "5.93788430054225",
        "0.021932454224643", "2.14596273291925"}},
      {"K84EF at 70",
       0,
       121,
       2750,
       84,
       180,
       70,
       {"90", "126", "360", "140.4", "1828757.59561625", "267.362221581323", "9.70698746784768",
        "0.00752283179905256", "7.79545454545455"}},
  };
  for (const Worked& w : table) {
    Tdiz d = Calibrated();
    d.SetData("X", w.mat, w.obor0, w.moch0, w.DD, w.SS, 1, w.grup);
    d.Recalc();
    const EngineValues v = Values(d);
    const std::vector<std::string> got = {F(v.rad_kr), F(v.rast_cil),  F(v.dl_shat),
                                          F(v.k_mat),  F(v.mom_in),    F(v.t_sud),
                                          F(v.t_dv),   F(v.k_samoreg), F(v.k_nagr)};
    EXPECT_EQ(got, w.results) << w.what;
  }
}

// Compares doubles directly, so an error in the last place that 15 digits would hide fails here.
// Scaling the reference engine by its own factors must give back exactly 200, a tenth of the load,
// and 1368000.
TEST(Model, ReferenceEngineIsExact) {
  Tdiz d = Calibrated();
  for (std::uint8_t load : {40, 50, 80}) {
    d.SetData("RND90", 0, 122, 2900, 90, 155, 1, load);
    d.Recalc();
    const EngineValues v = Values(d);
    EXPECT_EQ(v.t_sud, 200.0);
    EXPECT_EQ(v.t_dv, load / 10.0);
    if (load == 50) {
      EXPECT_EQ(v.mom_in, 1368000.0);
    }
  }
}

// The second Recalc must start from the inputs, not from the stored inertia, or the scale factor
// of about 22 would be applied twice.
TEST(Model, RecalcIsRepeatableAndLoadZeroGivesZeroes) {
  Tdiz d = Calibrated();
  d.SetData("K84EF", 0, 121, 2750, 84, 180, 1, 0);
  d.Recalc();
  const EngineValues first = Values(d);
  EXPECT_EQ(first.t_dv, 0);
  EXPECT_EQ(first.k_samoreg, 0);
  EXPECT_EQ(first.k_nagr, 0);
  EXPECT_EQ(F(first.rad_kr), "90");
  d.Recalc();
  const EngineValues second = Values(d);
  EXPECT_EQ(F(second.mom_in), F(first.mom_in));
  EXPECT_EQ(F(second.t_sud), F(first.t_sud));
}

TEST(Model, UnknownMaterialCodeKeepsTheLastCoefficient) {
  Tdiz d = Calibrated();
  d.SetData("A", 2, 122, 2900, 90, 155, 1, 50);
  d.Recalc();
  EXPECT_EQ(F(Values(d).k_mat), "131.5");  // from the calibration

  d.SetData("B", 1, 122, 2900, 90, 155, 1, 50);
  d.Recalc();
  const EngineValues code1 = Values(d);
  d.SetData("C", 2, 122, 2900, 90, 155, 1, 50);
  d.Recalc();
  const EngineValues code2 = Values(d);
  EXPECT_EQ(F(code2.k_mat), "102.5");
  EXPECT_EQ(code2.mom_in, code1.mom_in);
  EXPECT_EQ(code2.t_dv, code1.t_dv);
}

// Without cavities the bore's part of k_mat drops out: code 0 gives 0.25 * 310 = 77.5 instead of
// 131.5. Zero inertia is a valid result here, not an error.
TEST(Model, NoCavitiesGiveZeroInertia) {
  Tdiz d = Calibrated();
  for (std::uint8_t code : {0, 1}) {
    d.SetData("A", code, 122, 2900, 90, 155, 0, 50);
    d.Recalc();
    const EngineValues v = Values(d);
    EXPECT_EQ(v.k_mat, (code == 0 ? 0.25 : 0.38) * 310) << int(code);
    EXPECT_EQ(v.mom_in, 0);
    EXPECT_EQ(v.t_sud, 0);
    EXPECT_EQ(v.t_dv, 0);
  }
}

TEST(Model, LongNamePassesWhole) {
  Tdiz d = Calibrated();
  const std::string name = "A name much longer than ten characters";
  d.SetData(name, 0, 122, 2900, 90, 155, 1, 50);
  d.Recalc();
  EXPECT_EQ(Values(d).nazv, name);
}

// Recalc stores values as it goes and does not roll back. Speed 0 stops it at the torque, after
// the unscaled inertia but before the scaling, so the fields then mix two engines: dimensions of
// RND90, time constants of K84EF.
TEST(Model, ZeroSpeedInRecalcKeepsEarlierStepsOnly) {
  Tdiz d = Calibrated();
  d.SetData("K84EF", 0, 121, 2750, 84, 180, 1, 70);
  d.Recalc();
  const EngineValues before = Values(d);

  d.SetData("RND90", 0, 0, 2900, 90, 155, 1, 50);
  try {
    d.Recalc();
    FAIL() << "no error";
  } catch (const ZeroDivideError& e) {
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
  const EngineValues after = Values(d);
  EXPECT_EQ(F(after.rad_kr), "77.5");              // new dimensions
  EXPECT_EQ(F(after.mom_in), "61720.9979173065");  // new, unscaled
  EXPECT_EQ(after.t_dv, before.t_dv);              // earlier results remain
  EXPECT_EQ(after.t_sud, before.t_sud);
  EXPECT_EQ(after.k_samoreg, before.k_samoreg);
  EXPECT_EQ(after.k_nagr, before.k_nagr);

  // The model stays usable.
  d.SetData("RND90", 0, 122, 2900, 90, 155, 1, 50);
  d.Recalc();
  EXPECT_EQ(Values(d).t_dv, 5.0);
}

TEST(Model, FloatingPointErrorsByCondition) {
  struct Case {
    const char* what;
    double obor0, moch0, DD, SS;
    std::uint8_t bb, grup;
    const char* message;
  };
  // The message depends on the numerator: a nonzero value over 0 is a division by zero, while 0 /
  // 0 is an invalid operation. That is why power 0 changes its message when the load is 0 too. In
  // the last row 1.5e308 * 1.5 = 2.25e308 exceeds the largest double, about 1.8e308.
  const std::vector<Case> recalc = {
      {"speed and power 0", 0, 0, 90, 155, 1, 50, "Invalid floating point operation"},
      {"power 0", 122, 0, 90, 155, 1, 50, "Floating point division by zero"},
      {"power 0 at load 0", 122, 0, 90, 155, 1, 0, "Invalid floating point operation"},
      {"stroke and cavities 0", 122, 2900, 90, 0, 0, 50, "Invalid floating point operation"},
      {"stroke and bore 0", 122, 2900, 0, 0, 1, 50, "Invalid floating point operation"},
      {"bore beyond double after x1.5", 122, 2900, 1.5e308, 155, 1, 50, "Floating point overflow"},
  };
  for (const Case& c : recalc) {
    Tdiz d = Calibrated();
    d.SetData("E", 0, c.obor0, c.moch0, c.DD, c.SS, c.bb, c.grup);
    try {
      d.Recalc();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const FloatError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
  // Stroke 0 alone is no error: the inertia and both time constants are 0.
  Tdiz d = Calibrated();
  d.SetData("E", 0, 122, 2900, 90, 0, 1, 50);
  d.Recalc();
  EXPECT_EQ(Values(d).mom_in, 0);
  EXPECT_EQ(Values(d).t_dv, 0);
}

// Calibrate stores the inertia factor before it divides by the speed, so a failure there leaves
// the model half calibrated: t_sud comes out as usual, while t_dv is 0 because its factor was
// never set.
TEST(Model, CalibrateOnZeroSpeedSetsInertiaFactorOnly) {
  Catalogue cat = dvi_;
  // Slot 6 is the reference slot, so these edits reach Calibrate. They change a local copy and
  // leave the shared catalogue as it was for other tests.
  cat.slot(6).obor0 = 0;
  Tdiz d;
  EXPECT_THROW(d.Calibrate(cat.slot(kReferenceSlot)), ZeroDivideError);
  EXPECT_EQ(F(d.k_mom_value()), "22.1642560256858");
  EXPECT_EQ(d.k_tdv_value(), 0);
  d.SetData("K84EF", 0, 121, 2750, 84, 180, 1, 50);
  d.Recalc();
  EXPECT_EQ(Values(d).t_dv, 0);
  EXPECT_EQ(F(Values(d).t_sud), "267.362221581323");

  cat.slot(6).obor0 = 122;
  cat.slot(6).SS = 0;  // inertia 0: the ship's factor divides by zero
  Tdiz e;
  EXPECT_THROW(e.Calibrate(cat.slot(kReferenceSlot)), ZeroDivideError);
  // The stroke is put back first, so that the power alone causes the next error.
  cat.slot(6).SS = 155;
  cat.slot(6).moch0 = 0;
  EXPECT_THROW(e.Calibrate(cat.slot(kReferenceSlot)), ZeroDivideError);
}

// Both factors start at 0 and only multiply, so a forgotten Calibrate raises no error: the inertia
// and the time constants just come out as 0.
TEST(Model, UncalibratedModelGivesZeroTimeConstants) {
  Tdiz d;
  d.SetData("K84EF", 0, 121, 2750, 84, 180, 1, 70);
  d.Recalc();
  EXPECT_EQ(Values(d).mom_in, 0);
  EXPECT_EQ(Values(d).t_sud, 0);
  EXPECT_EQ(Values(d).t_dv, 0);
}

}  // namespace
}  // namespace diz
