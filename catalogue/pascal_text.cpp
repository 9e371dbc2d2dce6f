#include "catalogue/pascal_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "catalogue/engine_inputs.h"
#include "text/decimal.h"

namespace diz {

namespace {

// A slot line holds the engine's inputs in their table's order, the name first:
// "(nazv:'K84EF';obor0:121;moch0:2750;DD:84;SS:180;mat:0;bb:1)".
constexpr std::string_view kHead = "(nazv:";
constexpr std::string_view kOldNameEnd = "';obor0:";  // the end of a name in older exports
// kHead and kOldNameEnd spell out input names, so renaming or reordering the first two inputs
// stops the build here.
static_assert(kEngineInputs.front().kind == InputKind::kName &&
                  kHead.substr(1, kHead.size() - 2) == kEngineInputs.front().name &&
                  kOldNameEnd.substr(2, kOldNameEnd.size() - 3) == kEngineInputs[1].name,
              "the name opens a slot line, the first number follows it");

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits at text[at...], at least one; false when there are none.
bool SkipDigits(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at > start;
}

// A Pascal string constant at text[at...], at moved past it; nothing when the
// text there is not one.
std::optional<std::string> ReadConstant(std::string_view text, std::size_t& at) {
  std::string out;
  // Tells an empty constant from none at all: '' gives an empty string, text that opens with
  // neither an apostrophe nor # gives nothing.
  bool any = false;
  while (at < text.size()) {
    // For 'O''N' the first run gives O, the apostrophe after it is added and also opens the next
    // run, which gives N: the result is O'N.
    if (text[at] == '\'') {
      const std::size_t close = text.find('\'', at + 1);
      if (close == std::string_view::npos) return std::nullopt;
      out.append(text.substr(at + 1, close - at - 1));
      at = close + 1;
      // An apostrophe right after the closing one is a doubled apostrophe:
      // it stands for itself and opens the run again.
      if (at < text.size() && text[at] == '\'') out += '\'';
    } else if (text[at] == '#') {
      const std::size_t start = ++at;
      if (!SkipDigits(text, at)) return std::nullopt;
      unsigned code = 256;
      const auto res = std::from_chars(text.data() + start, text.data() + at, code);
      // #300 parses but is no byte; a number too large for unsigned is caught by res.ec.
      if (res.ec != std::errc() || code > 255) return std::nullopt;
      out += static_cast<char>(code);
    } else {
      break;
    }
    any = true;
  }
  if (!any) return std::nullopt;
  return out;
}

double ReadReal(std::string_view text, std::string_view key) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The texts without a literal are compared whole before any number is parsed, the words INF,
  // -INF and NAN beside the division forms.
  if (text == kPascalInf || text == "INF") return kInf;
  if (text == kPascalNegInf || text == "-INF") return -kInf;
  if (text == kPascalNaN || text == "NAN") return std::numeric_limits<double>::quiet_NaN();

  // FormatNum's layout with "." or, from older exports, "," as the mark.
  const std::optional<std::string> number = DecimalInLayout(text, {".,", "Ee", "-+"});
  if (!number) {
    throw SourceTableError(1, "not a number after " + std::string(key) + ": " + std::string(text));
  }
  return ParseClampedDecimal(*number);
}

std::uint8_t ReadByte(std::string_view text, std::string_view key) {
  unsigned v = 256;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must fill the whole text: "12x" stops early, "" and "-1" do not parse, and "256" is
  // out of range.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || v > 255) {
    throw SourceTableError(
        1, "not a whole number from 0 to 255 after " + std::string(key) + ": " + std::string(text));
  }
  return static_cast<std::uint8_t>(v);
}

// The text after key at rest[at...] up to the next end character; at moves past that.
std::string_view Field(std::string_view rest, std::size_t& at, std::string_view key, char end) {
  // at never passes rest.size(), because it only moves to just after a character that was found,
  // so a line cut short ends in this error and not in an exception from substr.
  if (rest.substr(at, key.size()) != key) throw SourceTableError(1, "missing " + std::string(key));
  at += key.size();
  const std::size_t stop = rest.find(end, at);
  if (stop == std::string_view::npos) throw SourceTableError(1, "unterminated " + std::string(key));
  const std::string_view text = rest.substr(at, stop - at);
  at = stop + 1;
  return text;
}

// The slot with the name read, from the numbers in rest (";obor0:..." on).
tdvidiz WithFields(const std::string& name, std::string_view rest) {
  // Checked before the memcpy below, which copies the name's full length into the slot's fixed
  // array.
  if (name.size() > static_cast<std::size_t>(kNameMax)) {
    throw SourceTableError(1, "name longer than 10 characters");
  }
  tdvidiz slot{};
  slot.nazv_len = static_cast<std::uint8_t>(name.size());
  std::memcpy(slot.nazv, name.data(), name.size());
  std::size_t at = 0;
  for (std::size_t i = 1; i < kEngineInputs.size(); ++i) {
    const EngineInput& input = kEngineInputs[i];
    // Only the first key carries its semicolon, as the name's constant ends before it; Field
    // passes each later one as the end of the field before. The last field ends at the closing
    // parenthesis, and what follows that is not looked at.
    const std::string key = (i == 1 ? ";" : "") + std::string(input.name) + ":";
    const std::string_view text = Field(rest, at, key, i + 1 == kEngineInputs.size() ? ')' : ';');
    if (input.kind == InputKind::kReal) {
      slot.*input.record_real = ReadReal(text, input.name);
    } else {
      slot.*input.record_code = ReadByte(text, input.name);
    }
  }
  return slot;
}

}  // namespace

void AppendPascalString(std::string& out, std::string_view bytes) {
  if (bytes.empty()) {
    out += "''";
    return;
  }
  bool quoted = false;
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    // A control byte closes the open run, so the bytes A, 10, B become 'A'#10'B'. Digits of the
    // name always stand in quotes and cannot join the code: byte 1 followed by "5" is #1'5'.
    if (code < 32) {
      if (quoted) out += '\'';
      quoted = false;
      out += '#';
      if (code >= 10) out += static_cast<char>('0' + code / 10);
      out += static_cast<char>('0' + code % 10);
      continue;
    }
    if (!quoted) out += '\'';
    quoted = true;
    out += c;
    if (c == '\'') out += '\'';
  }
  if (quoted) out += '\'';
}

tdvidiz ReadSlotLine(std::string_view line) {
  if (line.substr(0, kHead.size()) != kHead) throw SourceTableError(1, "not a slot line");
  std::optional<SourceTableError> first;
  std::size_t at = kHead.size();
  if (std::optional<std::string> name = ReadConstant(line, at)) {
    try {
      return WithFields(*name, line.substr(at));
    } catch (const SourceTableError& e) {
      // Kept because the line may still be an older export; if that reading fails as well, this
      // first error is the one reported.
      first = e;
    }
  }
  // An older export: the name verbatim up to the last "';obor0:".
  const std::size_t name_begin = kHead.size() + 1;
  // The last match is taken because an older name may itself hold this text. In 'O'N';obor0:121
  // ReadConstant stops after O and WithFields misses ";obor0:", while this search gives O'N.
  const std::size_t name_end = line.rfind(kOldNameEnd);
  // With name_end below name_begin one apostrophe would both open and close the name, and the
  // length would wrap around.
  if (line.size() > kHead.size() && line[kHead.size()] == '\'' &&
      name_end != std::string_view::npos && name_end >= name_begin) {
    try {
      return WithFields(std::string(line.substr(name_begin, name_end - name_begin)),
                        line.substr(name_end + 1));
    } catch (const SourceTableError&) {
      if (!first) throw;
    }
  }
  throw first ? *first : SourceTableError(1, "malformed slot line");
}

std::array<tdvidiz, SAM40> ReadSourceTable(std::string_view text) {
  std::vector<tdvidiz> slots;
  slots.reserve(SAM40);
  int line_no = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    ++line_no;
    const std::size_t eol = text.find('\n', at);
    std::string_view line = text.substr(at, eol == std::string_view::npos ? eol : eol - at);
    at = eol == std::string_view::npos ? text.size() : eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Header, trailer and other lines are passed over but still counted, so line_no is the line's
    // place in the file.
    if (line.substr(0, kHead.size()) != kHead) continue;
    try {
      slots.push_back(ReadSlotLine(line));
    } catch (const SourceTableError& e) {
      throw SourceTableError(line_no, e.what());
    }
  }
  if (slots.size() != static_cast<std::size_t>(SAM40)) {
    throw SourceTableError(0, "expected 90 slot lines, found " + std::to_string(slots.size()));
  }
  std::array<tdvidiz, SAM40> table;
  std::copy(slots.begin(), slots.end(), table.begin());
  return table;
}

}  // namespace diz
