// The export of any catalogue: 101 lines, each ending in CR LF, the header and
// trailer exact, with either separator.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/export.h"

namespace {

std::size_t CountCrLf(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t at = s.find("\r\n"); at != std::string_view::npos; at = s.find("\r\n", at + 2)) {
    ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  diz::Catalogue cat;
  std::memcpy(cat.bytes(), data, std::min(size, diz::Catalogue::kBytes));
  // Names are written as stored, so a CR LF inside a name adds a line of its own.
  std::size_t in_names = 0;
  for (int k = 1; k <= diz::SAM40; ++k) in_names += CountCrLf(diz::SlotName(cat.slot(k)));
  for (char sep : {'.', ','}) {
    const std::string text = diz::SourceTableText(cat, sep);
    if (CountCrLf(text) != 101 + in_names) std::abort();
    if (text.rfind(" unit diz0;\r\n  \r\ninterface\r\n", 0) != 0) std::abort();
    const std::string_view tail = "\r\n   \r\n   implementation   \r\n   \r\n  end.\r\n";
    if (text.size() < tail.size() ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
      std::abort();
    }
    if (text.find("));\r\n   \r\n") == std::string::npos) std::abort();
  }
  return 0;
}
