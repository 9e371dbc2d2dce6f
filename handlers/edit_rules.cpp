#include "handlers/edit_rules.h"

#include <algorithm>

namespace diz {

namespace {

constexpr std::u16string_view kLineBreaks = u"\r\n";

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

EditText KeepFirstLine(std::u16string_view before, std::u16string_view after, std::size_t cursor) {
  cursor = std::min(cursor, after.size());
  if (after.find_first_of(kLineBreaks) == std::u16string_view::npos) {
    return {std::u16string(after), cursor};
  }
  // What follows the cursor was there before the change; what both texts share
  // at the start was too. The rest came in. Neither part splits a surrogate pair.
  std::size_t tail = 0;
  const std::size_t most_tail = std::min(after.size() - cursor, before.size());
  while (tail < most_tail && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  if (tail > 0 && IsLowSurrogate(after[after.size() - tail])) --tail;
  std::size_t head = 0;
  const std::size_t most_head = std::min(before.size(), after.size()) - tail;
  while (head < most_head && before[head] == after[head]) ++head;
  if (head > 0 && IsHighSurrogate(after[head - 1])) --head;

  std::u16string_view inserted = after.substr(head, after.size() - head - tail);
  inserted = inserted.substr(0, inserted.find_first_of(kLineBreaks));
  EditText kept{std::u16string(after.substr(0, head)), 0};
  kept.text.append(inserted);
  kept.cursor = kept.text.size();
  kept.text.append(after.substr(after.size() - tail));
  // The text before held a line break (never one the edit itself let in):
  // that goes too, from the first one on.
  if (const std::size_t brk = kept.text.find_first_of(kLineBreaks); brk != std::u16string::npos) {
    kept.text.resize(brk);
    kept.cursor = std::min(kept.cursor, brk);
  }
  return kept;
}

}  // namespace diz
