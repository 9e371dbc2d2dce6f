// The catalogue file DVI.Tex: 90 records of 56 bytes, 5,040 bytes, no header,
// the records' bytes exactly as held in memory (gap bytes and stale name bytes
// included, doubles little-endian, names Windows-1251).
//
//   LoadCatalogue();   // dvi from ./DVI.Tex, or the built-in table when the
//                      // file cannot be opened for reading and writing
//   ...
//   SaveCatalogue();   // ./DVI.Tex rewritten whole, atomically
//
// A file that opens but holds fewer than 90 whole records is an IoError; the
// records before the short one are loaded. Bytes past 5,040 are ignored (and
// gone after the next save).
#pragma once

#include <string>

#include "catalogue/record.h"

namespace diz {

inline constexpr const char* kCatalogueFileName = "DVI.Tex";

void LoadCatalogue(Catalogue& cat = dvi, const std::string& path = kCatalogueFileName);

// Reads a catalogue file opened for reading only, for tools that never write
// it: an IoError when it cannot be opened or holds fewer than 90 records.
void ReadCatalogueFile(Catalogue& cat, const std::string& path);

// Writes all 90 records, one write each, to a temporary file that then replaces
// the catalogue file; on failure the old file stays byte for byte as it was.
void SaveCatalogue(const Catalogue& cat = dvi, const std::string& path = kCatalogueFileName);

}  // namespace diz
