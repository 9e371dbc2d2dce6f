// Operand pairs where the extended arithmetic is hardest to round, shared by
// the unit test (an exact reference) and the differential fuzz target (the x87).
//
// Each class draws a pair from random 64-bit words: exponent gaps around 64 and
// 65, cancellation, sparse significands whose products tie, doubles (subnormal
// ones too), significands that tie when rounded to double at any position,
// exponents near the ends of the extended range, zeros. Every result stays
// within the normal extended range or overflows it; none is an x87 subnormal.
//
//   std::mt19937_64 rng(1);
//   OperandPair p = MakePair(OperandClass::kExponentGap, rng);
//   PairResults r = Compute<SoftExtended>(p);  // a+b, a-b, a*b, a/b, sqrt|a| and doubles
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "model/extended.h"

namespace diz::testing_support {

enum class OperandClass {
  kRandom,
  kExponentGap,
  kCancellation,
  kSparse,
  kDoubles,
  kSubnormalDoubles,
  kDoubleTies,
  kExtremes,
  kZeros,
  kCount
};

struct OperandPair {
  ExtendedParts a, b;
};

// What the arithmetic gives for a pair: a+b, a-b, a*b, a/b (zero parts when b
// is 0, which the model never divides by) and the square root of |a|; then the
// double bits of a and of each of those five.
struct PairResults {
  std::array<ExtendedParts, 5> ops;
  std::array<std::uint64_t, 6> doubles{};
  friend bool operator==(const PairResults&, const PairResults&) = default;
};

inline constexpr const char* kResultNames[] = {
    "a+b",         "a-b",         "a*b",         "a/b",         "sqrt|a|",        "double(a)",
    "double(a+b)", "double(a-b)", "double(a*b)", "double(a/b)", "double(sqrt|a|)"};

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// sig * 2^(lead - 63): lead is the position of the leading bit, sig's top bit set.
inline ExtendedParts Value(bool negative, std::uint64_t sig, int lead) {
  return {negative, false, sig | kTop, lead - 63};
}

// The double with these bits as parts; a NaN or an infinity becomes its largest finite neighbour.
inline ExtendedParts FromDoubleBits(std::uint64_t bits) {
  const bool negative = bits >> 63;
  int field = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mant = bits & ((std::uint64_t{1} << 52) - 1);
  if (field == 0x7FF) field = 0x7FE;
  if (field != 0) mant |= std::uint64_t{1} << 52;
  if (mant == 0) return {negative, false, 0, 0};
  int exponent = (field == 0 ? 1 : field) - 1075;
  while (!(mant & kTop)) {
    mant <<= 1;
    --exponent;
  }
  return {negative, false, mant, exponent};
}

// A significand that ties when rounded at bit k (bit k set, the bits below it
// clear), nudged by -1, 0 or +1 in its last place.
template <class Next>
std::uint64_t TieAt(int k, Next& next) {
  const std::uint64_t high = k >= 63 ? 0 : next() & ~((std::uint64_t{2} << k) - 1);
  const std::uint64_t sig = high | kTop | (std::uint64_t{1} << k);
  const int nudge = static_cast<int>(next() % 3) - 1;
  return (sig + static_cast<std::uint64_t>(nudge)) | kTop;
}

template <class Next>
int Uniform(Next& next, int lo, int hi) {
  return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
}

// A random operand: any significand, the leading bit within [lo, hi].
template <class Next>
ExtendedParts RandomValue(bool negative, Next& next, int lo, int hi) {
  const std::uint64_t sig = next();
  return Value(negative, sig, Uniform(next, lo, hi));
}

// next() gives random 64-bit words (std::mt19937_64 or a fuzzer's bytes); the
// words are drawn in a fixed order, so a seed gives the same pair everywhere.
template <class Next>
OperandPair MakePair(OperandClass c, Next& next) {
  const bool sa = next() & 1;
  const bool sb = next() & 1;
  OperandPair p;
  switch (c) {
    case OperandClass::kRandom:
      p.a = RandomValue(sa, next, -300, 300);
      p.b = RandomValue(sb, next, -300, 300);
      break;
    case OperandClass::kExponentGap: {
      const int lead = Uniform(next, -100, 100);
      const int gap = Uniform(next, 60, 70);
      const std::uint64_t sigs[] = {next(), kTop, ~std::uint64_t{0}, kTop | 1,
                                    TieAt(Uniform(next, 0, 63), next)};
      const std::uint64_t a = sigs[next() % 5];
      const std::uint64_t b = sigs[next() % 5];
      p = {Value(sa, a, lead), Value(sb, b, lead - gap)};
      break;
    }
    case OperandClass::kCancellation: {
      const std::uint64_t a = next() | kTop;
      const int shift = Uniform(next, 0, 62);
      const std::uint64_t delta = (next() & 1) ? next() % 8 : std::uint64_t{1} << shift;
      const int lead = Uniform(next, -100, 100);
      const int lead_b = lead + Uniform(next, -1, 1);
      p = {Value(sa, a, lead), Value(sb, (next() & 1) ? a + delta : a - delta, lead_b)};
      break;
    }
    case OperandClass::kSparse: {
      auto sparse = [&next] {
        std::uint64_t sig = kTop;
        for (int n = Uniform(next, 0, 3); n > 0; --n) sig |= std::uint64_t{1} << (next() % 64);
        return sig;
      };
      const std::uint64_t a = sparse();
      const std::uint64_t b = sparse();
      const int la = Uniform(next, -60, 60);
      p = {Value(sa, a, la), Value(sb, b, Uniform(next, -60, 60))};
      break;
    }
    case OperandClass::kDoubles: {
      const std::uint64_t a = next();
      p = {FromDoubleBits(a), FromDoubleBits(next())};
      break;
    }
    case OperandClass::kSubnormalDoubles: {
      const std::uint64_t low52 = (std::uint64_t{1} << 52) - 1;
      const std::uint64_t sub = next() & low52;
      const auto field = static_cast<std::uint64_t>(Uniform(next, 1023 - 60, 1023 + 60));
      const std::uint64_t near_one = (field << 52) | (next() & low52);
      p = {FromDoubleBits((std::uint64_t{sa} << 63) | sub),
           FromDoubleBits((std::uint64_t{sb} << 63) | near_one)};
      break;
    }
    case OperandClass::kDoubleTies: {
      // The leading bit in the normal double range, across the subnormal one, or at its top.
      const int region = static_cast<int>(next() % 3);
      const int lead = region == 0   ? Uniform(next, -100, 100)
                       : region == 1 ? Uniform(next, -1080, -1015)
                                     : Uniform(next, 1020, 1025);
      const int kept = lead >= -1022 ? 53 : lead + 1075;  // significant bits a double keeps
      const int half = kept <= 0 ? 63 : 63 - kept;        // the bit worth half its last place
      const std::uint64_t a = TieAt(half, next);
      p = {Value(sa, a, lead), RandomValue(sb, next, -5, 5)};
      break;
    }
    case OperandClass::kExtremes: {
      // huge and huge (the product overflows), tiny and tiny, huge and tiny.
      const int kind = static_cast<int>(next() % 3);
      p.a = kind == 1 ? RandomValue(sa, next, -8180, -8170) : RandomValue(sa, next, 8185, 8195);
      p.b = kind == 0 ? RandomValue(sb, next, 8185, 8195) : RandomValue(sb, next, -8180, -8170);
      break;
    }
    case OperandClass::kZeros:
    case OperandClass::kCount: {
      const int which = static_cast<int>(next() % 3);  // 0: a zero, 1: b zero, 2: both
      p.a = which == 1 ? RandomValue(sa, next, -50, 50) : ExtendedParts{sa, false, 0, 0};
      p.b = which == 0 ? RandomValue(sb, next, -50, 50) : ExtendedParts{sb, false, 0, 0};
      break;
    }
  }
  return p;
}

template <class T>
T Make(const ExtendedParts& p) {
  const T magnitude = T::FromParts(p.significand, p.exponent);
  return p.negative ? T(-1.0) * magnitude : magnitude;  // exact, and -0 for 0
}

template <class T>
std::uint64_t DoubleBits(const T& x) {
  const double d = x.ToDouble();
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

template <class T>
PairResults Compute(const OperandPair& p) {
  [[maybe_unused]] const typename T::Scope scope;
  const T a = Make<T>(p.a), b = Make<T>(p.b);
  ExtendedParts abs_a = p.a;
  abs_a.negative = false;
  const std::array<T, 5> ops = {a + b, a - b, a * b, b.IsZero() ? T() : a / b,
                                Sqrt(Make<T>(abs_a))};
  PairResults r;
  r.doubles[0] = DoubleBits(a);
  for (std::size_t i = 0; i < ops.size(); ++i) {
    r.ops[i] = ops[i].Parts();
    r.doubles[i + 1] = DoubleBits(ops[i]);
  }
  return r;
}

}  // namespace diz::testing_support
