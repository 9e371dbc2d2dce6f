#!/usr/bin/env python3
"""Writes text/pow10_table.h: 10^k for k = -307..341 as 128-bit significands.

Each entry is floor(10^k / 2^t) for the t that puts it in [2^127, 2^128), so
10^k = (entry + f) * 2^t with 0 <= f < 1. Run from the source tree:

    python3 text/gen_pow10_table.py > text/pow10_table.h
"""

K_MIN, K_MAX = -307, 341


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
    "// whose binary exponent RoundedDigits works out itself. Written by",
    "// text/gen_pow10_table.py; tests/text/decimal_test.cpp checks it.",
    "#pragma once",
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
    "};",
    "",
    "inline constexpr Significand kTable[] = {",
]
for k in range(K_MIN, K_MAX + 1):
    p = entry(k)
    lines.append(f"    {{0x{p >> 64:016x}, 0x{p & (2**64 - 1):016x}}},  // 1e{k}")
lines += ["};", "", "}  // namespace diz::pow10", ""]
print("\n".join(lines), end="")
