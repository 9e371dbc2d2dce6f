// The source-table export diz0.PAS: the catalogue as the source text of the
// unit that declares the built-in table, 101 lines each ending in CR LF
// (7 header lines, one per slot, 4 trailer lines). The file is there to be
// compiled, so it is valid Pascal whatever the catalogue and the locale hold:
// - names are Pascal string constants (AppendPascalString, pascal_text.h):
//   apostrophes doubled, bytes below 32 as #nn, Windows-1251 bytes as stored;
// - reals are FormatNum's text with "." as the decimal mark under every
//   locale; infinities and NaN, which have no literal, are 1.0/0.0, -1.0/0.0
//   and 0.0/0.0; codes go through FormatInt.
// For the built-in table: 5,746 bytes, and line 8 reads
//   (nazv:'K84EF';obor0:121;moch0:2750;DD:84;SS:180;mat:0;bb:1),
// A slot named O'N with a bore of 84.5 reads, under a locale with a decimal comma too,
//   (nazv:'O''N';obor0:121;moch0:2750;DD:84.5;SS:180;mat:0;bb:1),
// The build turns catalogue/diz0.PAS into the built-in table (gen_builtin), so
// an exported file dropped in its place makes the next build carry that catalogue.
#pragma once

#include <string>

#include "catalogue/record.h"

namespace diz {

inline constexpr const char* kSourceTableFileName = "diz0.PAS";

std::string SourceTableText(const Catalogue& cat);

// Writes SourceTableText to the file the way SaveCatalogue writes the catalogue:
// a failed write leaves the earlier file whole.
void WriteSourceTable(const Catalogue& cat, const std::string& path = kSourceTableFileName);

}  // namespace diz
