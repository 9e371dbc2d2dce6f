// The engine model's inexact constants. Each is the extended value nearest to
// its decimal, written as significand and power of two so that every platform
// reads the same bits (a long double literal would round to a quad or a double
// elsewhere).
//
// Example: kTwoPi is 0xC90FDAA22168C235 * 2^-61, the extended value nearest to
// 6.283185307179586477 (and to 2 pi); Extended::FromParts(kTwoPi.significand,
// kTwoPi.exponent) makes it a value.
#pragma once

#include <cstdint>
#include <string_view>

namespace diz {

struct DecimalConstant {
  std::string_view decimal;
  std::uint64_t significand;
  int exponent;
};

inline constexpr DecimalConstant kTwoPi{"6.283185307179586477", 0xC90FDAA22168C235, -61};
// The self-regulation coefficient at full load (the model's C): pi*pi/450 worked
// out step by step in extended from the extended pi, one unit in the last place
// above the extended value nearest to the exact pi^2/450.
inline constexpr DecimalConstant kSelfRegulationAtFullLoad{"0.021932454224643019155",
                                                           0xB3ABB0B3B51D860F, -69};
inline constexpr DecimalConstant k0_6{"0.6", 0x999999999999999A, -64};
inline constexpr DecimalConstant k0_17{"0.17", 0xAE147AE147AE147B, -66};
inline constexpr DecimalConstant k0_38{"0.38", 0xC28F5C28F5C28F5C, -65};
inline constexpr DecimalConstant k1_4{"1.4", 0xB333333333333333, -63};
inline constexpr DecimalConstant k716_2{"716.2", 0xB30CCCCCCCCCCCCD, -54};

inline constexpr DecimalConstant kModelConstants[] = {
    kTwoPi, kSelfRegulationAtFullLoad, k0_6, k0_17, k0_38, k1_4, k716_2};

}  // namespace diz
