// The source-table export diz0.PAS: the catalogue as the source text of the
// unit that declares the built-in table, 101 lines each ending in CR LF
// (7 header lines, one per slot, 4 trailer lines), names as stored Windows-1251
// bytes with apostrophes single, reals through FormatNum with the separator in
// force, codes through FormatInt. For the built-in table: 5,746 bytes, and
// line 8 reads
//   (nazv:'K84EF';obor0:121;moch0:2750;DD:84;SS:180;mat:0;bb:1),
// The build turns catalogue/diz0.PAS in this format into the built-in table, so
// an exported file dropped in its place makes the next build carry that catalogue.
#pragma once

#include <string>

#include "catalogue/record.h"
#include "text/numtext.h"

namespace diz {

inline constexpr const char* kSourceTableFileName = "diz0.PAS";

std::string SourceTableText(const Catalogue& cat, char sep = DecimalSep());

// Writes SourceTableText to the file the way SaveCatalogue writes the catalogue:
// a failed write leaves the earlier file whole.
void WriteSourceTable(const Catalogue& cat = dvi, const std::string& path = kSourceTableFileName,
                      char sep = DecimalSep());

}  // namespace diz
