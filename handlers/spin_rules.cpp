/*
 * Works out the field's value afresh from its text on each call and keeps no state; stepping and
 * correction both start from SpinValue, so text that is no integer counts as the minimum.
 */
#include "handlers/spin_rules.h"

#include <algorithm>
#include <cstdint>

#include "errors/errors.h"
#include "text/numtext.h"

namespace diz {

int SpinValue(std::string_view text, int minimum) {
  try {
    return ParseInt(text);
  } catch (const ConvertError&) {
    return minimum;
  }
}

std::string SpinStep(std::string_view text, int delta, int minimum, int maximum) {
  // Added in 64 bits so that 2147483647 plus 1 cannot overflow; without limits, the last clamp
  // brings it back to 2147483647.
  std::int64_t next = std::int64_t{SpinValue(text, minimum)} + delta;
  if (minimum != maximum) next = std::clamp<std::int64_t>(next, minimum, maximum);
  next = std::clamp<std::int64_t>(next, INT32_MIN, INT32_MAX);
  return FormatInt(static_cast<std::int32_t>(next));
}

std::optional<std::string> SpinCorrection(std::string_view text, int minimum, int maximum) {
  if (minimum == maximum) return std::nullopt;
  const int value = SpinValue(text, minimum);
  if (value < minimum) return FormatInt(minimum);
  if (value > maximum) return FormatInt(maximum);
  return std::nullopt;
}

bool SpinAccepts(char32_t c, char sep) {
  // Enter lies below 0x20 too, so it must be refused before control characters are let in.
  if (c == U'\r' || c == U'\n') return false;
  if (c < 0x20 || c == 0x7F) return true;
  return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == static_cast<unsigned char>(sep);
}

}  // namespace diz
