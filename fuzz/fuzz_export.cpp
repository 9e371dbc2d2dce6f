// The export of any catalogue under either process-wide separator: 101 lines,
// each ending in CR LF, whatever bytes the names hold; the header and trailer
// exact; no comma but the fixed ones and those inside names (the numbers use
// "."); and what the generator reads exports to the same file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/export.h"
#include "catalogue/pascal_text.h"
#include "text/numtext.h"

namespace {

// Plain loops: the library's searches are traced by libFuzzer and cost more than the export.
std::size_t CountCrLf(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] == '\r' && s[i] == '\n';
  return n;
}

std::size_t CountCommas(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += c == ',';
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
  const std::string text = diz::SourceTableText(cat);
  if (CountCrLf(text) != 101) std::abort();
  if (!StartsWith(text, " unit diz0;\r\n  \r\ninterface\r\n")) std::abort();
  if (!EndsWith(text, ");\r\n   \r\n   implementation   \r\n   \r\n  end.\r\n")) std::abort();

  // One comma in the uses line, one after each of slots 1 to 89.
  std::size_t commas = 1 + 89;
  for (int k = 1; k <= diz::SAM40; ++k) commas += CountCommas(diz::SlotNameView(cat.slot(k)));
  if (CountCommas(text) != commas) std::abort();

  // What the generator reads, exported again, is the same file: every name,
  // code and value comes back as the file shows it.
  const diz::Catalogue back(diz::ReadSourceTable(text));  // throws if unread
  if (diz::SourceTableText(back) != text) std::abort();
  return 0;
}
