// The rule itself is utfcpp's (Debian's libutfcpp-dev, header-only).
#include "text/utf8.h"

#include <utf8.h>

namespace diz {

std::optional<Utf8Char> Utf8CharAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::nullopt;
  // No sequence is longer than four bytes: a valid one there is valid within them.
  const std::string_view window = text.substr(at, 4);
  if (utf8::find_invalid(window) == 0) return std::nullopt;
  auto end = window.begin();
  const char32_t code_point = utf8::unchecked::next(end);
  return Utf8Char{code_point, static_cast<std::size_t>(end - window.begin())};
}

bool IsUtf8(std::string_view text) {
  return utf8::is_valid(text);
}

}  // namespace diz
