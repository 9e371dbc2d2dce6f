// 10^k for k = -307..341: the 128 leading bits of each power (rounded down),
// whose binary exponent RoundedDigits works out itself. 10^k = 5^k * 2^k,
// so they are 5^k's leading bits, which fast_float's table of powers of five
// holds for k up to 308 (rounded toward one: its entries for 5^-27..5^-1 are
// rounded up, one more than the bits rounded down); the powers beyond it are
// here. Written by text/gen_pow10_table.py; tests/text/decimal_test.cpp
// checks every power against the exact one.
//
//   pow10::Of(0)   == {0x8000000000000000, 0}
//   pow10::Of(-1)  == {0xcccccccccccccccc, 0xcccccccccccccccc}
#pragma once

#include <fast_float/fast_float.h>

#include <cstdint>

namespace diz::pow10 {

inline constexpr int kMinExponent = -307;
inline constexpr int kMaxExponent = 341;

struct Significand {
  std::uint64_t high, low;

  friend bool operator==(const Significand&, const Significand&) = default;
};

namespace detail {
using Powers = fast_float::powers;
static_assert(Powers::smallest_power_of_five <= -307 && Powers::largest_power_of_five == 308);

// 10^309..10^341.
inline constexpr Significand kBeyond[] = {
    {0xb201833b35d63f73, 0x2cd2cc6551e513da},  // 1e309
    {0xde81e40a034bcf4f, 0xf8077f7ea65e58d1},  // 1e310
    {0x8b112e86420f6191, 0xfb04afaf27faf782},  // 1e311
    {0xadd57a27d29339f6, 0x79c5db9af1f9b563},  // 1e312
    {0xd94ad8b1c7380874, 0x18375281ae7822bc},  // 1e313
    {0x87cec76f1c830548, 0x8f2293910d0b15b5},  // 1e314
    {0xa9c2794ae3a3c69a, 0xb2eb3875504ddb22},  // 1e315
    {0xd433179d9c8cb841, 0x5fa60692a46151eb},  // 1e316
    {0x849feec281d7f328, 0xdbc7c41ba6bcd333},  // 1e317
    {0xa5c7ea73224deff3, 0x12b9b522906c0800},  // 1e318
    {0xcf39e50feae16bef, 0xd768226b34870a00},  // 1e319
    {0x81842f29f2cce375, 0xe6a1158300d46640},  // 1e320
    {0xa1e53af46f801c53, 0x60495ae3c1097fd0},  // 1e321
    {0xca5e89b18b602368, 0x385bb19cb14bdfc4},  // 1e322
    {0xfcf62c1dee382c42, 0x46729e03dd9ed7b5},  // 1e323
    {0x9e19db92b4e31ba9, 0x6c07a2c26a8346d1},  // 1e324
    {0xc5a05277621be293, 0xc7098b7305241885},  // 1e325
    {0xf70867153aa2db38, 0xb8cbee4fc66d1ea7},  // 1e326
    {0x9a65406d44a5c903, 0x737f74f1dc043328},  // 1e327
    {0xc0fe908895cf3b44, 0x505f522e53053ff2},  // 1e328
    {0xf13e34aabb430a15, 0x647726b9e7c68fef},  // 1e329
    {0x96c6e0eab509e64d, 0x5eca783430dc19f5},  // 1e330
    {0xbc789925624c5fe0, 0xb67d16413d132072},  // 1e331
    {0xeb96bf6ebadf77d8, 0xe41c5bd18c57e88f},  // 1e332
    {0x933e37a534cbaae7, 0x8e91b962f7b6f159},  // 1e333
    {0xb80dc58e81fe95a1, 0x723627bbb5a4adb0},  // 1e334
    {0xe61136f2227e3b09, 0xcec3b1aaa30dd91c},  // 1e335
    {0x8fcac257558ee4e6, 0x213a4f0aa5e8a7b1},  // 1e336
    {0xb3bd72ed2af29e1f, 0xa988e2cd4f62d19d},  // 1e337
    {0xe0accfa875af45a7, 0x93eb1b80a33b8605},  // 1e338
    {0x8c6c01c9498d8b88, 0xbc72f130660533c3},  // 1e339
    {0xaf87023b9bf0ee6a, 0xeb8fad7c7f8680b4},  // 1e340
    {0xdb68c2ca82ed2a05, 0xa67398db9f6820e1},  // 1e341
};
}  // namespace detail

// 10^k's leading bits, kMinExponent <= k <= kMaxExponent.
inline Significand Of(int k) {
  using detail::Powers;
  if (k > Powers::largest_power_of_five)
    return detail::kBeyond[k - Powers::largest_power_of_five - 1];
  const int at = 2 * (k - Powers::smallest_power_of_five);
  Significand p{Powers::power_of_five_128[at], Powers::power_of_five_128[at + 1]};
  if (k >= -27 && k < 0 && p.low-- == 0) --p.high;  // rounded up there
  return p;
}

}  // namespace diz::pow10
