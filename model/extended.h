// The engine model's arithmetic: reals in the x87 extended format, with the
// same bits on every platform.
//
// A value has a 64-bit significand and the extended exponent range (normal
// numbers from 2^-16382 to below 2^16384). +, -, *, / and Sqrt round the exact
// result to nearest with ties to even; ToDouble rounds to the nearest double the
// same way, subnormal doubles included, and gives an infinity beyond the double
// range. A double converts exactly. Two implementations give the same bits:
//
//   X87Extended   long double where it is the x87 format (GCC, Clang and MinGW on
//                 x86 and x86-64). The x87 rounds as its control word says, and a
//                 thread or library may have left it at 53 bits or another rounding,
//                 so every computation holds an X87Extended::Scope: it pins 64 bits,
//                 round to nearest and masked exceptions, and gives the caller back
//                 its own control word.
//   SoftExtended  Boost.Multiprecision's cpp_bin_float_double_extended (Boost 1.81 or
//                 newer; 1.74 rounds some subtractions wrongly), on every platform.
//                 Its Scope masks the floating-point exceptions and restores the
//                 caller's environment.
//
// Extended is X87Extended where there is one and SoftExtended elsewhere, or
// everywhere when DIZ_SOFT_EXTENDED is defined (the CMake option of that name).
//
// Limits: a result below 2^-16382 in magnitude, an x87 subnormal, is 0 in
// SoftExtended; the model never comes near it (its longest chain multiplies six
// doubles). Only values that a double holds exactly are written as doubles;
// every other constant comes from FromParts. Sqrt of a negative number and
// arithmetic on NaN have no particular result.
//
// Example:
//   const Extended::Scope scope;
//   const Extended third = Extended(1) / 3;
//   third.Parts();                // {false, false, 0xAAAAAAAAAAAAAAAB, -65}: rounded up
//   third.ToDouble();             // 0x1.5555555555555p-2, the double nearest 1/3
//   Sqrt(Extended(2)).Parts();    // {false, false, 0xB504F333F9DE6484, -63}
//   Extended::FromParts(0xC90FDAA22168C235, -62);  // pi, to the nearest extended
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>

// 1 where long double is the x87 format and inline assembly reaches the x87.
#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__) && LDBL_MANT_DIG == 64
#define DIZ_HAS_X87_EXTENDED 1
#else
#define DIZ_HAS_X87_EXTENDED 0
#endif

namespace diz {

// A value as sign, significand and power of two: (-1)^negative * significand *
// 2^exponent. The significand's top bit is set unless the value is 0 (significand
// and exponent 0) or infinite (infinite set, significand and exponent 0).
struct ExtendedParts {
  bool negative = false;
  bool infinite = false;
  std::uint64_t significand = 0;
  int exponent = 0;
  friend bool operator==(const ExtendedParts&, const ExtendedParts&) = default;
};

// The extended arithmetic over a representation Rep, long double or the Boost
// number; ScopeType is what a computation holds for its duration.
template <class Rep, class ScopeType>
class BasicExtended {
 public:
  using Scope = ScopeType;

  BasicExtended() = default;
  BasicExtended(double d) : v_(d) {}  // exact; implicit, so that formulas read as written

  // significand * 2^exponent, exactly.
  static BasicExtended FromParts(std::uint64_t significand, int exponent) {
    using std::ldexp;
    return BasicExtended(ldexp(Rep(significand), exponent), 0);
  }

  friend BasicExtended operator+(const BasicExtended& a, const BasicExtended& b) {
    return BasicExtended(a.v_ + b.v_, 0);
  }
  friend BasicExtended operator-(const BasicExtended& a, const BasicExtended& b) {
    return BasicExtended(a.v_ - b.v_, 0);
  }
  friend BasicExtended operator*(const BasicExtended& a, const BasicExtended& b) {
    return BasicExtended(a.v_ * b.v_, 0);
  }
  // The caller tests the divisor: dividing by 0 has no particular result.
  friend BasicExtended operator/(const BasicExtended& a, const BasicExtended& b) {
    return BasicExtended(a.v_ / b.v_, 0);
  }
  friend BasicExtended Sqrt(const BasicExtended& a) {
    using std::sqrt;
    return BasicExtended(sqrt(a.v_), 0);
  }

  bool IsZero() const { return v_ == 0; }
  bool IsInf() const {
    using std::isinf;
    return isinf(v_);
  }
  double ToDouble() const { return static_cast<double>(v_); }

  ExtendedParts Parts() const {
    using std::frexp;
    using std::ldexp;
    using std::signbit;
    ExtendedParts p;
    p.negative = signbit(v_);
    p.infinite = IsInf();
    if (p.infinite || IsZero()) return p;
    int e = 0;
    const Rep m = frexp(v_, &e);  // |m| in [0.5, 1)
    p.significand = static_cast<std::uint64_t>(ldexp(p.negative ? -m : m, 64));
    p.exponent = e - 64;
    return p;
  }

 private:
  BasicExtended(Rep v, int) : v_(v) {}

  Rep v_{};
};

// Holds the floating-point environment at rounding to nearest with every
// exception masked for its lifetime, then gives the caller back its own, flags
// included. The software arithmetic is integer work but for a few steps (Boost's
// square root starts from a hardware estimate), which must not trap.
class FloatEnvScope {
 public:
  FloatEnvScope() : flags_(std::fetestexcept(FE_ALL_EXCEPT)) {
    std::feholdexcept(&saved_);
    std::fesetround(FE_TONEAREST);
  }
  ~FloatEnvScope() {
    std::fesetenv(&saved_);
    // MinGW-w64's fesetenv gives the x87 its flags back but leaves the SSE
    // unit's as the computation left them (and its fesetexceptflag clears the
    // SSE masks): the flags are put right one by one.
    std::feclearexcept(FE_ALL_EXCEPT & ~flags_);
    if (const int lost = flags_ & ~std::fetestexcept(FE_ALL_EXCEPT); lost != 0) {
      std::feraiseexcept(lost);
    }
  }
  FloatEnvScope(const FloatEnvScope&) = delete;
  FloatEnvScope& operator=(const FloatEnvScope&) = delete;

 private:
  int flags_;  // the caller's
  std::fenv_t saved_;
};

using SoftExtended =
    BasicExtended<boost::multiprecision::cpp_bin_float_double_extended, FloatEnvScope>;

#if DIZ_HAS_X87_EXTENDED

// The x87 control word: exception masks in bits 0-5, precision in 8-9 (3 is 64
// bits), rounding in 10-11 (0 is to nearest).
inline std::uint16_t X87ControlWord() {
  std::uint16_t cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw) : : "memory");
  return cw;
}
inline void SetX87ControlWord(std::uint16_t cw) {
  __asm__ __volatile__("fldcw %0" : : "m"(cw) : "memory");
}

// Holds the x87 at 64-bit precision, round to nearest and every exception
// masked for its lifetime, then restores the caller's control word. Costs one
// fnstcw when the word is already so (as Linux and macOS start a thread).
class X87Scope {
 public:
  static constexpr std::uint16_t kMasks = 0x003F;
  static constexpr std::uint16_t kPrecision64 = 0x0300;
  static constexpr std::uint16_t kRounding = 0x0C00;

  X87Scope() : saved_(X87ControlWord()) {
    const std::uint16_t pinned = (saved_ & ~kRounding) | kPrecision64 | kMasks;
    changed_ = pinned != saved_;
    if (changed_) SetX87ControlWord(pinned);
  }
  ~X87Scope() {
    if (!changed_) return;
    // Flags raised under our masks would trap at the caller's next x87
    // instruction once its own unmasked word is back.
    if ((saved_ & kMasks) != kMasks) __asm__ __volatile__("fnclex" : : : "memory");
    SetX87ControlWord(saved_);
  }
  X87Scope(const X87Scope&) = delete;
  X87Scope& operator=(const X87Scope&) = delete;

 private:
  std::uint16_t saved_;
  bool changed_;
};

using X87Extended = BasicExtended<long double, X87Scope>;

#endif

#if DIZ_HAS_X87_EXTENDED && !defined(DIZ_SOFT_EXTENDED)
using Extended = X87Extended;
#else
using Extended = SoftExtended;
#endif

}  // namespace diz
