/*
 * Builds the catalogue as Pascal source text and writes it out. SourceTableText puts one line per
 * slot between fixed header and trailer lines, its fields taken from kEngineInputs, and
 * WriteSourceTable hands over the finished text in one piece. ReadSlotLine in pascal_text.cpp
 * expects this same order and punctuation, so the two must change together.
 */
#include "catalogue/export.h"

#include <array>
#include <cmath>
#include <string_view>

#include "catalogue/engine_inputs.h"
#include "catalogue/pascal_text.h"
#include "platform/file.h"
#include "text/numtext.h"

namespace diz {

namespace {

constexpr std::array<std::string_view, 7> kHeader = {" unit diz0;",
                                                     "  ",
                                                     "interface",
                                                     " uses functions,DIZELTYPE;",
                                                     "   ",
                                                     " const",
                                                     " dvi_:array[1..SAM40] of tdvidiz=("};
constexpr std::array<std::string_view, 4> kTrailer = {"   ", "   implementation   ", "   ",
                                                      "  end."};
constexpr std::string_view kEol = "\r\n";

// A Pascal real: FormatNum's text with ".", whatever the locale's separator.
void AppendReal(std::string& out, double v) {
  // These values go out as the shared constants that ReadReal compares whole.
  if (std::isnan(v)) {
    out += kPascalNaN;
  } else if (std::isinf(v)) {
    out += v < 0 ? kPascalNegInf : kPascalInf;
  } else {
    AppendNum(out, v, '.');
  }
}

}  // namespace

std::string SourceTableText(const Catalogue& cat) {
  std::string out;
  // Room enough for the built-in table's 5,746 bytes; a longer text just grows.
  out.reserve(6144);
  for (std::string_view line : kHeader) out.append(line).append(kEol);
  for (int k = 1; k <= SAM40; ++k) {
    const tdvidiz& r = cat.slot(k);
    for (const EngineInput& input : kEngineInputs) {
      // The name is the first row, so it opens the parenthesis and the other fields follow a
      // semicolon.
      out += input.kind == InputKind::kName ? '(' : ';';
      out += input.name;
      out += ':';
      switch (input.kind) {
        case InputKind::kName:
          AppendPascalString(out, SlotNameView(r));
          break;
        case InputKind::kReal:
          AppendReal(out, r.*input.record_real);
          break;
        case InputKind::kCode:
          AppendInt(out, r.*input.record_code);
          break;
      }
    }
    out += ')';
    // Slots 1 to 89 end in "),", while slot 90 ends in "));" and so closes the array too.
    out += k < SAM40 ? "," : ");";
    out.append(kEol);
  }
  for (std::string_view line : kTrailer) out.append(line).append(kEol);
  return out;
}

void WriteSourceTable(const Catalogue& cat, const std::string& path) {
  const std::string text = SourceTableText(cat);
  const std::string_view chunk = text;
  os::ReplaceFile(path, std::span(&chunk, 1));
}

}  // namespace diz
