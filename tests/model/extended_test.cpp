// The extended arithmetic against an exact reference: each operation's exact
// result in integers (Boost cpp_int), rounded to nearest with ties to even by
// hand. Runs on every implementation the platform has.
#include "model/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <boost/multiprecision/cpp_int.hpp>
#include <cfenv>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "errors/errors.h"
#include "model/constants.h"
#include "model/diz.h"
#include "tests/model/extended_cases.h"

namespace diz {

void PrintTo(const ExtendedParts& p, std::ostream* os) {
  *os << (p.negative ? "-" : "+");
  if (p.infinite) {
    *os << "inf";
  } else {
    *os << "0x" << std::hex << p.significand << std::dec << "p" << p.exponent;
  }
}

namespace {

using boost::multiprecision::cpp_int;
using testing_support::Compute;
using testing_support::kResultNames;
using testing_support::Make;
using testing_support::MakePair;
using testing_support::OperandClass;
using testing_support::OperandPair;
using testing_support::PairResults;

// (-1)^negative * num / den * 2^exp2, exactly.
struct Exact {
  bool negative = false;
  cpp_int num = 0;
  cpp_int den = 1;
  int exp2 = 0;
};

// A format: significant bits, the lowest place a last bit may have, the
// highest leading bit before infinity.
struct Format {
  int digits, min_lsb, max_lead;
};
constexpr Format kExtendedFormat{64, -16445, 16383};
constexpr Format kDoubleFormat{53, -1074, 1023};

// x rounded to f as significand * 2^lsb (significand 0 for zero, -1 for infinity).
struct Rounded {
  bool negative;
  cpp_int significand;
  int lsb;
};

cpp_int Shifted(const cpp_int& x, int shift) {
  return shift >= 0 ? cpp_int(x << shift) : cpp_int(x >> -shift);
}

Rounded RoundTo(const Exact& x, Format f) {
  if (x.num == 0) return {x.negative, 0, 0};
  int lead = static_cast<int>(msb(x.num)) - static_cast<int>(msb(x.den));
  if (lead >= 0 ? x.num < Shifted(x.den, lead) : Shifted(x.num, -lead) < x.den) --lead;
  lead += x.exp2;
  const int lsb = std::max(lead - f.digits + 1, f.min_lsb);
  const int s = x.exp2 - lsb;
  const cpp_int n = s >= 0 ? cpp_int(x.num << s) : x.num;
  const cpp_int d = s >= 0 ? x.den : cpp_int(x.den << -s);
  cpp_int q = n / d;
  const cpp_int twice_rest = 2 * (n - q * d);
  if (twice_rest > d || (twice_rest == d && bit_test(q, 0))) ++q;
  if (q == 0) return {x.negative, 0, 0};
  if (static_cast<int>(msb(q)) + lsb > f.max_lead) return {x.negative, -1, 0};
  return {x.negative, q, lsb};
}

ExtendedParts ToParts(const Rounded& r) {
  if (r.significand < 0) return {r.negative, true, 0, 0};
  if (r.significand == 0) return {r.negative, false, 0, 0};
  const int shift = 63 - static_cast<int>(msb(r.significand));
  return {r.negative, false, static_cast<std::uint64_t>(Shifted(r.significand, shift)),
          r.lsb - shift};
}

Exact FromParts(const ExtendedParts& p) {
  return {p.negative, cpp_int(p.significand), 1, p.exponent};
}

ExtendedParts NearestExtended(const Exact& x) {
  return ToParts(RoundTo(x, kExtendedFormat));
}

std::uint64_t NearestDoubleBits(const ExtendedParts& p) {
  if (p.infinite) return (std::uint64_t{p.negative} << 63) | 0x7FF0000000000000;
  const Rounded r = RoundTo(FromParts(p), kDoubleFormat);
  const double magnitude =
      r.significand < 0 ? HUGE_VAL : std::ldexp(static_cast<double>(r.significand), r.lsb);
  return std::bit_cast<std::uint64_t>(r.negative ? -magnitude : magnitude);
}

Exact Sum(const ExtendedParts& a, const ExtendedParts& b) {
  const int low = std::min(a.exponent, b.exponent);
  const cpp_int x = cpp_int(a.significand) << (a.exponent - low);
  const cpp_int y = cpp_int(b.significand) << (b.exponent - low);
  const cpp_int sum = (a.negative ? -x : x) + (b.negative ? -y : y);
  // An exact zero is +0 under rounding to nearest, unless both were -0.
  const bool negative = sum == 0 ? a.negative && b.negative : sum < 0;
  return {negative, abs(sum), 1, low};
}

// The correctly rounded square root: no tie is possible, as (q + 1/2)^2 has a
// fraction and a significand's square scaled by an even power of two has none.
ExtendedParts ExactSqrt(const ExtendedParts& a) {
  if (a.significand == 0) return a;
  // significand * 2^k within [2^126, 2^128) with an even exponent left: the root has 64 bits.
  const int k = a.exponent % 2 == 0 ? 64 : 63;
  const cpp_int t = cpp_int(a.significand) << k;
  cpp_int q = sqrt(t);
  if (t - q * q > q) ++q;  // t >= (q + 1/2)^2
  return ToParts({false, q, (a.exponent - k) / 2});
}

PairResults ExactResults(const OperandPair& p) {
  ExtendedParts minus_b = p.b;
  minus_b.negative = !minus_b.negative;
  const bool sign = p.a.negative != p.b.negative;
  ExtendedParts abs_a = p.a;
  abs_a.negative = false;
  PairResults r;
  r.ops[0] = NearestExtended(Sum(p.a, p.b));
  r.ops[1] = NearestExtended(Sum(p.a, minus_b));
  r.ops[2] = NearestExtended(
      {sign, cpp_int(p.a.significand) * p.b.significand, 1, p.a.exponent + p.b.exponent});
  r.ops[3] =
      p.b.significand == 0
          ? ExtendedParts{}
          : NearestExtended({sign, p.a.significand, p.b.significand, p.a.exponent - p.b.exponent});
  r.ops[4] = ExactSqrt(abs_a);
  r.doubles[0] = NearestDoubleBits(p.a);
  for (std::size_t i = 0; i < r.ops.size(); ++i) r.doubles[i + 1] = NearestDoubleBits(r.ops[i]);
  return r;
}

// "716.2" as 7162 / 10.
Exact Decimal(std::string_view text) {
  Exact x;
  for (char c : text) {
    if (c == '.') {
      x.den = 1;
      continue;
    }
    x.num = x.num * 10 + (c - '0');
    x.den *= 10;
  }
  return x;
}

template <class T>
class ExtendedArithmetic : public testing::Test {};

#if DIZ_HAS_X87_EXTENDED
using Implementations = testing::Types<SoftExtended, X87Extended>;
#else
using Implementations = testing::Types<SoftExtended>;
#endif
struct ImplementationName {
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, SoftExtended> ? "Soft" : "X87";
  }
};
TYPED_TEST_SUITE(ExtendedArithmetic, Implementations, ImplementationName);

TYPED_TEST(ExtendedArithmetic, HeaderExample) {
  using T = TypeParam;
  [[maybe_unused]] const typename T::Scope scope;
  const T third = T(1) / 3;
  EXPECT_EQ(third.Parts(), (ExtendedParts{false, false, 0xAAAAAAAAAAAAAAAB, -65}));
  EXPECT_EQ(third.ToDouble(), 1.0 / 3);
  EXPECT_EQ(Sqrt(T(2)).Parts(), (ExtendedParts{false, false, 0xB504F333F9DE6484, -63}));
  EXPECT_EQ(Sqrt(T(2)).ToDouble(), std::sqrt(2.0));
  EXPECT_EQ(T::FromParts(0xC90FDAA22168C235, -62).Parts(),
            NearestExtended(Decimal("3.14159265358979323846264338327950288419716939937510")));
}

TYPED_TEST(ExtendedArithmetic, HardCasesRoundAsTheExactReference) {
  constexpr int kPairsPerClass = 10000;
  for (int c = 0; c < static_cast<int>(OperandClass::kCount); ++c) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(c) + 1);
    int failures = 0;
    for (int i = 0; i < kPairsPerClass && failures < 5; ++i) {
      const OperandPair p = MakePair(static_cast<OperandClass>(c), rng);
      const PairResults got = Compute<TypeParam>(p);
      const PairResults want = ExactResults(p);
      for (std::size_t k = 0; k < got.ops.size(); ++k) {
        failures += got.ops[k] != want.ops[k];
        EXPECT_EQ(got.ops[k], want.ops[k])
            << "class " << c << " pair " << i << " " << kResultNames[k];
      }
      for (std::size_t k = 0; k < got.doubles.size(); ++k) {
        failures += got.doubles[k] != want.doubles[k];
        EXPECT_EQ(got.doubles[k], want.doubles[k])
            << "class " << c << " pair " << i << " " << kResultNames[got.ops.size() + k];
      }
    }
  }
}

// Each constant is the extended value nearest to its decimal; 2 pi is also the
// one nearest to 2 pi, and C is pi * pi / 450 worked out in extended, one unit
// in the last place above the value nearest to the exact quotient.
TYPED_TEST(ExtendedArithmetic, ModelConstants) {
  using T = TypeParam;
  [[maybe_unused]] const typename T::Scope scope;
  for (const DecimalConstant& c : kModelConstants) {
    EXPECT_EQ(T::FromParts(c.significand, c.exponent).Parts(), NearestExtended(Decimal(c.decimal)))
        << c.decimal;
  }
  Exact pi = Decimal("3.14159265358979323846264338327950288419716939937510");
  Exact two_pi = pi;
  two_pi.exp2 = 1;
  EXPECT_EQ((ExtendedParts{false, false, kTwoPi.significand, kTwoPi.exponent}),
            NearestExtended(two_pi));

  const T pi_ext = Make<T>(NearestExtended(pi));
  const ExtendedParts c = (pi_ext * pi_ext / 450).Parts();
  EXPECT_EQ(c, (ExtendedParts{false, false, kSelfRegulationAtFullLoad.significand,
                              kSelfRegulationAtFullLoad.exponent}));
  Exact exact_c = pi;
  exact_c.num *= exact_c.num;
  exact_c.den *= exact_c.den * 450;
  ExtendedParts nearest = NearestExtended(exact_c);
  ++nearest.significand;
  EXPECT_EQ(c, nearest);
}

// The software type's scope: nearest and no trap inside; outside, the caller's
// rounding and flags as they were, whatever the arithmetic raised.
TEST(FloatEnvScope, GivesTheCallerItsEnvironmentBack) {
  std::fenv_t original;
  std::fegetenv(&original);
  std::feclearexcept(FE_ALL_EXCEPT);
  const int callers = std::fesetround(FE_DOWNWARD) == 0 ? FE_DOWNWARD : std::fegetround();
  volatile double one = 1;  // not folded at compile time
  int inside = 0;
  double third = 0;
  {
    const FloatEnvScope scope;
    inside = std::fegetround();
    third = (SoftExtended(one) / 3).ToDouble();
    volatile double inexact = one / 3;
    (void)inexact;
  }
  const int rounding = std::fegetround();
  const int flags = std::fetestexcept(FE_ALL_EXCEPT);
  std::fesetenv(&original);
  EXPECT_EQ(inside, FE_TONEAREST);
  EXPECT_EQ(third, 1.0 / 3);
  EXPECT_EQ(rounding, callers);
  EXPECT_EQ(flags, 0);
}

TEST(ExtendedType, TheBuildsChoice) {
#if DIZ_HAS_X87_EXTENDED && !defined(DIZ_SOFT_EXTENDED)
  EXPECT_TRUE((std::is_same_v<Extended, X87Extended>));
#else
  EXPECT_TRUE((std::is_same_v<Extended, SoftExtended>));
#endif
}

#if DIZ_HAS_X87_EXTENDED

// A caller that unmasks an exception clears the flags first, or the next x87
// instruction would trap on them.
void SetCallersControlWord(std::uint16_t cw) {
  __asm__ __volatile__("fnclex" : : : "memory");
  SetX87ControlWord(cw);
}

std::uint16_t X87StatusWord() {
  std::uint16_t sw;
  __asm__ __volatile__("fnstsw %0" : "=m"(sw) : : "memory");
  return sw;
}

// A caller's x87 word: 53-bit precision with rounding to nearest (what a
// Windows thread starts with), rounding toward zero, the Linux default, and
// every exception unmasked. The scope pins 64 bits, nearest and masks, then
// gives the caller's word back with no flag pending.
TEST(X87Scope, PinsAndRestoresTheCallersControlWord) {
  const std::uint16_t original = X87ControlWord();
  for (std::uint16_t caller : {0x027F, 0x0E7F, 0x037F, 0x0340}) {
    SetCallersControlWord(caller);
    volatile double one = 1;  // not folded at compile time
    std::uint16_t inside = 0;
    ExtendedParts third;
    {
      const X87Scope scope;
      inside = X87ControlWord();
      third = (X87Extended(one) / 3).Parts();
    }
    const std::uint16_t after = X87ControlWord();
    const std::uint16_t flags = X87StatusWord() & 0x3F;
    SetX87ControlWord(original);
    EXPECT_EQ(inside, (caller & 0xF0C0) | 0x033F) << std::hex << caller;
    EXPECT_EQ(third.significand, 0xAAAAAAAAAAAAAAAB) << std::hex << caller;
    EXPECT_EQ(after, caller);
    if ((caller & 0x3F) != 0x3F) {
      EXPECT_EQ(flags, 0) << "a flag would trap at the caller";
    }
  }
}

// Calibrate and Recalc each hold their arithmetic's scope, also when they fail:
// the same bits under a caller's 53-bit word with every exception unmasked, no
// trap, and the caller's word back with no flag pending.
TEST(CallersSettings, KeptAroundEachModelOperation) {
  // What the model gives under the default word, then under the caller's.
  auto run = [](Tdiz& d) {
    d.Calibrate(dvi_.slot(kReferenceSlot));
    d.SetData("K84EF", 0, 121, 2750, 84, 180, 1, 70);
    d.Recalc();
  };
  Tdiz expected;
  run(expected);

  const std::uint16_t original = X87ControlWord();
  constexpr std::uint16_t kCaller = 0x0240;  // 53 bits, nearest, every exception unmasked
  Tdiz d;
  SetCallersControlWord(kCaller);
  run(d);
  const std::uint16_t after_recalc = X87ControlWord();
  Tdiz failing = d;
  failing.SetData("K84EF", 0, 0, 2750, 84, 180, 1, 70);
  bool raised = false;
  try {
    failing.Recalc();
  } catch (const ZeroDivideError&) {
    raised = true;
  }
  const std::uint16_t after_error = X87ControlWord();
  const std::uint16_t flags = X87StatusWord() & 0x3F;
  SetX87ControlWord(original);

  EXPECT_EQ(after_recalc, kCaller);
  EXPECT_TRUE(raised);
  EXPECT_EQ(after_error, kCaller);
  EXPECT_EQ(flags, 0);
  EngineValues want, got;
  expected.GetData(want);
  d.GetData(got);
  for (auto [w, g] :
       {std::pair{want.mom_in, got.mom_in}, std::pair{want.t_dv, got.t_dv},
        std::pair{want.k_samoreg, got.k_samoreg}, std::pair{want.k_nagr, got.k_nagr}}) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(w), std::bit_cast<std::uint64_t>(g));
  }
}

#endif

}  // namespace
}  // namespace diz
