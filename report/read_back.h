// The round trips the window makes through its own texts: a value goes into an
// edit in the report's format and is read back from there, so what the model
// computes with and what a slot keeps is what the operator saw.
//
//   Low8(300) == 44    ReadLow8("-1") == 255    ReadLow8("abc") throws ConvertError
//   ShownValue(1.0 / 3, '.') == 0.333333333333333      (FormatNum's 15 digits, read back)
//   ShownValue(1234567.891, ',') == 1234567.891        (fewer digits: unchanged)
#pragma once

#include <cstdint>
#include <string_view>

namespace diz {

// An integer kept to its low 8 bits, as a one-byte field takes it.
std::uint8_t Low8(std::int32_t v);

// A code's text (ParseInt's rules) as the one-byte field that takes it.
std::uint8_t ReadLow8(std::string_view text);

// A value read back as it is shown: ReadShownNum(FormatNum(v, sep), sep).
double ShownValue(double v, char sep);

}  // namespace diz
