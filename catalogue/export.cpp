#include "catalogue/export.h"

#include <array>
#include <string_view>

#include "platform/file.h"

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

}  // namespace

std::string SourceTableText(const Catalogue& cat, char sep) {
  std::string out;
  out.reserve(6144);
  for (std::string_view line : kHeader) out.append(line).append(kEol);
  for (int k = 1; k <= SAM40; ++k) {
    const tdvidiz& r = cat.slot(k);
    out += "(nazv:'";
    out += SlotNameView(r);
    out += "';obor0:";
    AppendNum(out, r.obor0, sep);
    out += ";moch0:";
    AppendNum(out, r.moch0, sep);
    out += ";DD:";
    AppendNum(out, r.DD, sep);
    out += ";SS:";
    AppendNum(out, r.SS, sep);
    out += ";mat:";
    AppendInt(out, r.mat);
    out += ";bb:";
    AppendInt(out, r.bb);
    out += ')';
    out += k < SAM40 ? "," : ");";
    out.append(kEol);
  }
  for (std::string_view line : kTrailer) out.append(line).append(kEol);
  return out;
}

void WriteSourceTable(const Catalogue& cat, const std::string& path, char sep) {
  const std::string text = SourceTableText(cat, sep);
  const std::string_view chunk = text;
  os::ReplaceFile(path, std::span(&chunk, 1));
}

}  // namespace diz
