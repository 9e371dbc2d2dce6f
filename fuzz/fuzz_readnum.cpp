// ReadNum on any bytes: never crashes; on digits, one separator and digits it
// agrees with a correctly rounded conversion.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "errors/errors.h"
#include "text/numtext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (char sep : {'.', ','}) {
    try {
      (void)diz::ReadNum(text, sep);
    } catch (const diz::Error&) {
    }
  }

  // digits [.,] digits
  const std::size_t mark = text.find_first_not_of("0123456789");
  if (mark == 0 || mark == std::string::npos || mark + 1 >= text.size()) return 0;
  if (text[mark] != '.' && text[mark] != ',') return 0;
  if (text.find_first_not_of("0123456789", mark + 1) != std::string::npos) return 0;
  if (text.size() > 4000) return 0;  // far beyond the extended range: a conversion error

  std::string dotted = text;
  dotted[mark] = '.';
  errno = 0;
  const double expected = std::strtod(dotted.c_str(), nullptr);
  const bool overflow = std::isinf(expected);
  try {
    const double got = diz::ReadNum(text, text[mark]);
    if (overflow || got != expected) std::abort();
  } catch (const diz::OverflowError&) {
    if (!overflow) std::abort();
  }
  return 0;
}
