#!/usr/bin/env python3
"""Writes text/pow10_table.h: 10^k for k = -307..341 as 128-bit significands,
the powers up to 308 taken from fast_float's table, the 33 beyond written out.

Each entry is floor(10^k / 2^t) for the t that puts it in [2^127, 2^128), so
10^k = (entry + f) * 2^t with 0 <= f < 1. Run from the source tree:

    python3 text/gen_pow10_table.py > text/pow10_table.h
"""

K_MIN, K_MAX = -307, 341
FF_MAX = 308  # fast_float's largest power of five


def entry(k):
    # 10^k = num / den exactly; t the binary exponent of its leading bit, less 127.
    num, den = (10**k, 1) if k >= 0 else (1, 10**-k)
    t = num.bit_length() - den.bit_length()
    if num < den << t if t >= 0 else num << -t < den:
        t -= 1
    t -= 127
    p = (num << -t) // den if t < 0 else num // (den << t)
    assert 1 << 127 <= p < 1 << 128
    return p


lines = [
    "// 10^k for k = -307..341: the 128 leading bits of each power (rounded down),",
    "// whose binary exponent RoundedDigits works out itself. 10^k = 5^k * 2^k,",
    "// so they are 5^k's leading bits, which fast_float's table of powers of five",
    "// holds for k up to 308 (rounded toward one: its entries for 5^-27..5^-1 are",
    "// rounded up, one more than the bits rounded down); the powers beyond it are",
    "// here. Written by text/gen_pow10_table.py; tests/text/decimal_test.cpp",
    "// checks every power against the exact one.",
    "//",
    "//   pow10::Of(0)   == {0x8000000000000000, 0}",
    "//   pow10::Of(-1)  == {0xcccccccccccccccc, 0xcccccccccccccccc}",
    "#pragma once",
    "",
    "#include <fast_float/fast_float.h>",
    "",
    "#include <cstdint>",
    "",
    "namespace diz::pow10 {",
    "",
    f"inline constexpr int kMinExponent = {K_MIN};",
    f"inline constexpr int kMaxExponent = {K_MAX};",
    "",
    "struct Significand {",
    "  std::uint64_t high, low;",
    "",
    "  friend bool operator==(const Significand&, const Significand&) = default;",
    "};",
    "",
    "namespace detail {",
    "using Powers = fast_float::powers;",
    f"static_assert(Powers::smallest_power_of_five <= {K_MIN} && Powers::largest_power_of_five == {FF_MAX});",
    "",
    f"// 10^{FF_MAX + 1}..10^{K_MAX}.",
    "inline constexpr Significand kBeyond[] = {",
]
for k in range(FF_MAX + 1, K_MAX + 1):
    p = entry(k)
    lines.append(f"    {{0x{p >> 64:016x}, 0x{p & (2**64 - 1):016x}}},  // 1e{k}")
lines += [
    "};",
    "}  // namespace detail",
    "",
    "// 10^k's leading bits, kMinExponent <= k <= kMaxExponent.",
    "inline Significand Of(int k) {",
    "  using detail::Powers;",
    "  if (k > Powers::largest_power_of_five) return detail::kBeyond[k - Powers::largest_power_of_five - 1];",
    "  const int at = 2 * (k - Powers::smallest_power_of_five);",
    "  Significand p{Powers::power_of_five_128[at], Powers::power_of_five_128[at + 1]};",
    "  if (k >= -27 && k < 0 && p.low-- == 0) --p.high;  // rounded up there",
    "  return p;",
    "}",
    "",
    "}  // namespace diz::pow10",
    "",
]
print("\n".join(lines), end="")
