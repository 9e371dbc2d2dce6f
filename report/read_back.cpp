/*
 * Converts values as the window's edits do: integers wrap to a byte (256 gives 0), reals lose
 * undisplayed digits.
 */
#include "report/read_back.h"

#include "text/numtext.h"

namespace diz {

std::uint8_t Low8(std::int32_t v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

std::uint8_t ReadLow8(std::string_view text) {
  return Low8(ParseInt(text));
}

double ShownValue(double v, char sep) {
  return ReadShownNum(FormatNum(v, sep), sep);
}

}  // namespace diz
