// Doubles as the tests write them: the infinity, a quiet NaN, a double's bits
// and the double of given bits, e.g. FromBits(0x3ff0000000000000) == 1.0.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

namespace diz::testing_support {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline std::uint64_t BitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

inline double FromBits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

}  // namespace diz::testing_support
