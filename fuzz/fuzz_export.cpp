// The export of any catalogue: 101 lines, each ending in CR LF, the header and
// trailer exact, with either separator.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/export.h"

namespace {

// A plain loop: the library's searches are traced by libFuzzer and cost more than the export.
std::size_t CountCrLf(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] == '\r' && s[i] == '\n';
  return n;
}

bool StartsWith(std::string_view s, std::string_view head) {
  if (s.size() < head.size()) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (s[i] != head[i]) return false;
  }
  return true;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && StartsWith(s.substr(s.size() - tail.size()), tail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  diz::Catalogue cat;
  std::memcpy(cat.bytes(), data, std::min(size, diz::Catalogue::kBytes));
  // Names are written as stored, so a CR LF inside a name adds a line of its own.
  std::size_t in_names = 0;
  for (int k = 1; k <= diz::SAM40; ++k) in_names += CountCrLf(diz::SlotName(cat.slot(k)));
  // The input's last byte picks the separator, so both are covered.
  const char sep = size > 0 && (data[size - 1] & 1) ? ',' : '.';
  const std::string text = diz::SourceTableText(cat, sep);
  if (CountCrLf(text) != 101 + in_names) std::abort();
  if (!StartsWith(text, " unit diz0;\r\n  \r\ninterface\r\n")) std::abort();
  if (!EndsWith(text, ");\r\n   \r\n   implementation   \r\n   \r\n  end.\r\n")) std::abort();
  return 0;
}
