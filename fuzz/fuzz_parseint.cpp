// ParseInt agrees, value or error, with a reference written another way.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "errors/errors.h"
#include "text/numtext.h"

namespace {

std::optional<std::int32_t> Reference(std::string s) {
  const std::size_t start = s.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  s.erase(0, start);
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.erase(0, 1);
  }
  int base = 10;
  // The sign is already gone, so "-0x1F" and "-$1F" reach this as hexadecimal, while "$-1F" fails
  // the digit check below.
  if (s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0) {
    base = 16;
    s.erase(0, 2);
  } else if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
    base = 16;
    s.erase(0, 1);
  }
  const char* digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
  if (s.empty() || s.find_first_not_of(digits) != std::string::npos) return std::nullopt;
  // For "000" the search gives npos, so the minimum is 2 and "0" remains.
  s.erase(0, std::min(s.find_first_not_of('0'), s.size() - 1));  // keep one digit
  // Counted after the zeros are dropped, this bounds the magnitude to 32 bits in hexadecimal and
  // 9999999999 in decimal, so from_chars cannot overflow.
  if (s.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
  std::uint64_t magnitude = 0;
  std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (base == 16) {
    auto bits = static_cast<std::uint32_t>(magnitude);
    // Hexadecimal is a bit pattern that wraps instead of failing: "$FFFFFFFF" is -1 and
    // "-$FFFFFFFF" is 1.
    if (negative) bits = ~bits + 1u;
    return static_cast<std::int32_t>(bits);
  }
  const std::int64_t v =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  // The sign is applied first, so "-2147483648" passes and "2147483648" does not.
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> expected = Reference(text);
  try {
    const std::int32_t got = diz::ParseInt(text);
    if (!expected || *expected != got) std::abort();
  } catch (const diz::ConvertError& e) {
    if (expected) std::abort();
    // The message must quote the whole input, leading blanks included; Reference trimmed only its
    // own copy.
    if (e.message() != "'" + text + "' is not a valid integer value") std::abort();
  }
  return 0;
}
