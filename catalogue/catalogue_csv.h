// The catalogue as a CSV table (RFC 4180) and back, for spreadsheets: every
// bit of the seven fields of a slot survives the way out and in. The cells are
// split and quoted by csv_cells.h; here are the columns and what each holds.
//
// Written: a header and one row per slot, each line ending in CR LF; reals in
// the shortest text that reads back to the same double (ExactNumText), names
// in UTF-8 or Windows-1251, quoted when they hold the separator, a quote or a
// line break. For the built-in table:
//   slot,nazv,obor0,moch0,DD,SS,mat,bb
//   1,K84EF,121,2750,84,180,0,1
//   ...
// With the decimal comma the separator is ";": "6;RND90;122;2900;90;155;0;1",
// a bore of 90.5 is "90,5".
//
// Read: the header names the columns, all eight, in any order; the separator
// is the header's (";" or ","); the decimal mark is given, or "," when the
// reals hold commas and no points, "." when points and no commas, else the
// separator's ("," in a ";" file, "." in a "," file); the encoding is given,
// or UTF-8 when the file starts with a byte order mark or is valid UTF-8, else
// Windows-1251 (a byte order mark always means UTF-8). Line ends CR LF, LF or
// CR; the last line may lack its end; a quoted cell may span lines (its line
// breaks kept byte for byte); blank rows are skipped. Each row names its slot;
// the other slots keep what the base catalogue holds. Every cell is checked
// and every fault reported, one message each, "FILE:LINE: column: what"
// (LINE where the cell starts), or "FILE:LINE: what" for a whole row, or
// "FILE: what" for the whole file; a file with any fault changes nothing.
//
// Export, then import over the same catalogue, gives its bytes back, except
// where a damaged record holds what no store writes: a length byte above 10
// (it comes back as 10), a NaN other than the quiet one (every NaN is "nan"),
// a zero byte in a name (the file is then no text and is refused).
//
//   CsvImport in = ImportCatalogueCsv(
//       "slot;DD;nazv;obor0;moch0;SS;mat;bb\n6;90,5;\"A;B\";122;2900;155;0;1\n", "fleet.csv",
//       dvi_);
//   in.errors.empty(),  in.catalogue.slot(6).DD == 90.5,  SlotName(in.catalogue.slot(6)) == "A;B",
//   in.stored.Contains(6),  !in.stored.Contains(5),  in.catalogue.slot(5) == dvi_.slot(5)
//
//   ImportCatalogueCsv("slot,nazv,obor0,moch0,DD,SS,mat,bb\n91,X,1,2,3,4,0,256\n", "f.csv", dvi_)
//     .errors == {"f.csv:2: slot: '91' is not a slot number from 1 to 90",
//                 "f.csv:2: bb: '256' is not a whole number from 0 to 255"}
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/record.h"

namespace diz {

class RunCatalogue;

enum class CsvEncoding { kUtf8, kCp1251 };

struct CsvWriteOptions {
  CsvEncoding encoding = CsvEncoding::kUtf8;  // of the names
  bool decimal_comma = false;                 // "," as the decimal mark and ";" between cells
};

struct CsvReadOptions {
  std::optional<CsvEncoding> encoding;  // none: detected
  std::optional<char> decimal_mark;     // none: detected
};

// The largest CSV read, far above the few kilobytes of 90 rows; a larger file
// is refused without being read further.
inline constexpr std::size_t kMaxCsvBytes = std::size_t{1} << 20;

// The 90 slots as CSV bytes.
std::string CatalogueCsv(const Catalogue& cat, const CsvWriteOptions& options = {});

// One checked row: its slot and the engine's inputs, the name in Windows-1251.
struct CsvRow : EngineInputs {
  int slot = 0;
};

struct CsvRows {
  std::vector<CsvRow> rows;         // in the file's order; none when there are errors
  std::vector<std::string> errors;  // empty for a good file
};

// Reads and checks a CSV's bytes; name is the file's name for the messages.
CsvRows ReadCatalogueCsv(std::string_view bytes, const std::string& name,
                         const CsvReadOptions& options = {});

// Stores each row into its slot of run as the window's store does, all rows as
// one step (RunCatalogue::Store, which marks the slots): the inputs through
// StoreInputs, the name cut to 10 characters; every other byte stays as it is.
void StoreCsvRows(const std::vector<CsvRow>& rows, RunCatalogue& run);

struct CsvImport {
  Catalogue catalogue;              // base with each row stored into its slot
  StoredSlots stored;               // the slots the rows named
  std::vector<std::string> errors;  // empty for a good file; else catalogue is base
};

// ReadCatalogueCsv, then each row stored into its slot of base and the slot
// marked (StoreCsvRows); for bytes with errors, base as it is and no mark.
CsvImport ImportCatalogueCsv(std::string_view bytes, const std::string& name, const Catalogue& base,
                             const CsvReadOptions& options = {});

// The bytes of a CSV file for ImportCatalogueCsv, at most kMaxCsvBytes + 1 of
// them, so that a larger file is never read whole and is refused by the import.
// Throws IoError when the file cannot be opened or read or is not a regular file.
std::string ReadCsvFile(const std::string& path);

}  // namespace diz
