/*
 * Turns a catalogue into CSV bytes and checks such bytes back into rows for its slots. A read runs
 * through one Import object in a fixed order: tests on the whole file, encoding, separator,
 * header, decimal mark, then the rows, each stage leaving in members what the next one needs.
 * Faults gather in a list rather than being thrown, and the rows are handed on only when that list
 * is empty. StoreCsvRows then lays them over the slots of a RunCatalogue in a single store.
 */
#include "catalogue/catalogue_csv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "catalogue/csv_cells.h"
#include "catalogue/engine_inputs.h"
#include "catalogue/run_catalogue.h"
#include "platform/file.h"
#include "text/cp1251.h"
#include "text/exact_num.h"
#include "text/numtext.h"
#include "text/utf8.h"

namespace diz {

namespace {

// The columns in the order the export writes them: the slot, then the
// engine's inputs in their table's order, each named after its member.
constexpr int kSlot = 0;
constexpr int kColumns = 1 + kInputCount;

// Column 0 is the slot and has no entry in kEngineInputs, hence the c - 1: column 3 is entry 2,
// moch0.
std::string_view ColumnName(int c) {
  return c == kSlot ? std::string_view("slot")
                    : kEngineInputs[static_cast<std::size_t>(c - 1)].name;
}

// Not for kSlot: c - 1 would be -1 and index far outside the table. Callers test for the slot
// first or start their loop at 1.
const EngineInput& InputOfColumn(int c) {
  return kEngineInputs[static_cast<std::size_t>(c - 1)];
}

// "slot, nazv, obor0, moch0, DD, SS, mat, bb"
std::string ColumnList() {
  std::string list;
  for (int c = 0; c < kColumns; ++c) list.append(c == 0 ? "" : ", ").append(ColumnName(c));
  return list;
}

// More cells than this in the header is no catalogue CSV; reported at once
// rather than one unknown column at a time.
constexpr std::size_t kMaxHeaderCells = 64;

// ---- reading: texts

// A cell's text for a message (ShownCsvCell), in UTF-8 whatever the file's encoding.
std::string Shown(std::string_view cell, CsvEncoding encoding) {
  // Bytes that are not valid UTF-8 go to Windows-1251 and back, so a damaged cell still gives a
  // message in UTF-8.
  return ShownCsvCell(encoding == CsvEncoding::kCp1251 ? Cp1251ToUtf8(cell)
                      : IsUtf8(cell)                   ? std::string(cell)
                                                       : Cp1251ToUtf8(Utf8ToCp1251(cell)));
}

// The result is a view into the caller's text. Only spaces and tabs go, so a quoted cell holding
// just a line break is not blank.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A row of empty or blank cells, as a spreadsheet may leave below a table.
bool IsBlank(const CsvCellRow& row) {
  for (const CsvCell& c : row.cells) {
    // A faulty cell counts as content even when its text is empty; the row is then checked and
    // reported, not skipped.
    if (!Trimmed(c.text).empty() || c.fault != CsvCellFault::kNone) return false;
  }
  return true;
}

// A whole decimal number within lo..hi, blanks around it allowed.
std::optional<int> WholeNumber(std::string_view text, int lo, int hi) {
  text = Trimmed(text);
  // Nine digits at most keep v at or below 999,999,999, so an int cannot overflow in the loop.
  // Leading zeros count towards the nine, and a sign fails the digit test.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

// ---- reading: the file

class Import {
 public:
  Import(const std::string& name, const CsvReadOptions& options) : name_(name), options_(options) {}

  // Checks the whole text; the rows that passed in rows(), every fault in errors().
  void Read(std::string_view bytes);

  std::vector<CsvRow>& rows() { return rows_; }
  std::vector<std::string>& errors() { return errors_; }

 private:
  void FileError(const std::string& what) { errors_.push_back(name_ + ": " + what); }
  void RowError(int line, const std::string& what) {
    errors_.push_back(name_ + ":" + std::to_string(line) + ": " + what);
  }
  // Takes the cell's own line, not the row's: a quoted cell earlier in the row may span lines and
  // push this one further down.
  void CellError(const CsvCell& cell, int column, const std::string& what) {
    RowError(cell.line, std::string(ColumnName(column)) + ": " + what);
  }

  bool ReadHeader(const CsvCellRow& header);
  char DetectMark(const std::vector<CsvCellRow>& rows) const;
  void CheckRow(const CsvCellRow& row);
  // What is wrong with the cell of column c, or "" when nothing is and its
  // value went into values.
  std::string CellFault(const CsvCell& cell, int c, CsvRow& values);
  std::string CheckName(const CsvCell& cell, CsvRow& values) const;

  std::string name_;
  CsvReadOptions options_;
  CsvEncoding encoding_ = CsvEncoding::kUtf8;
  char separator_ = ',';
  char mark_ = '.';
  std::array<std::size_t, kColumns> position_{};  // each column's place in a row
  std::size_t width_ = 0;                         // the header's cells
  std::array<int, SAM40> slot_line_{};            // where each slot was named, 0 for nowhere
  std::vector<CsvRow> rows_;
  std::vector<std::string> errors_;
};

// A fault of the whole file or of the header ends the read at once; faults in rows do not, so one
// pass reports them all.
void Import::Read(std::string_view bytes) {
  if (bytes.size() > kMaxCsvBytes) {
    FileError("larger than " + std::to_string(kMaxCsvBytes) +
              " bytes; a catalogue CSV takes a few kilobytes");
    return;
  }
  if (bytes.empty()) {
    FileError("the file is empty");
    return;
  }
  // Tested before the zero bytes: plain letters in UTF-16 contain them, and the file would get the
  // less helpful message below.
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    FileError("UTF-16 text; save the table as CSV in UTF-8 or Windows-1251");
    return;
  }
  if (const std::size_t zero = bytes.find('\0'); zero != std::string_view::npos) {
    FileError("not a text file (a zero byte at offset " + std::to_string(zero) + ")");
    return;
  }
  // The byte order mark overrides even a given encoding. It has to be cut off, or the first column
  // name would begin with it and match no column.
  encoding_ = options_.encoding.value_or(CsvEncoding::kUtf8);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
    encoding_ = CsvEncoding::kUtf8;
  } else if (!options_.encoding && !IsUtf8(bytes)) {
    encoding_ = CsvEncoding::kCp1251;
  }

  // The separator is the header's: its column names hold neither ";" nor ",".
  const std::size_t header_at = std::min(bytes.find_first_not_of("\r\n"), bytes.size());
  // In a file of nothing but line breaks header_at is the size and this line is empty. Without a
  // line break after the header the count passed to substr is huge, and substr cuts it to the rest
  // of the text.
  const std::string_view first_line =
      bytes.substr(header_at, bytes.find_first_of("\r\n", header_at) - header_at);
  separator_ = first_line.find(';') != std::string_view::npos ? ';' : ',';

  CsvSplitter reader(bytes, separator_);
  std::vector<CsvCellRow> rows;
  bool have_header = false;
  int overflow_line = 0;  // where a row beyond the 90th starts
  while (!reader.AtEnd()) {
    CsvCellRow row = reader.Next();
    if (IsBlank(row)) continue;
    if (!have_header) {
      if (!ReadHeader(row)) return;
      have_header = true;
      continue;
    }
    // The 91st filled row ends the reading, so a long file is not gathered whole. The first 90 are
    // still checked, and the message about the surplus comes after theirs.
    if (rows.size() == SAM40) {
      overflow_line = row.line;
      break;
    }
    rows.push_back(std::move(row));
  }
  if (!have_header) {
    FileError("no header line (" + ColumnList() + ")");
    return;
  }
  // The mark is judged over all rows together, which is why they are gathered before the first one
  // is checked.
  mark_ = options_.decimal_mark.value_or(DetectMark(rows));
  for (const CsvCellRow& row : rows) CheckRow(row);
  if (overflow_line != 0) {
    RowError(overflow_line, "more than " + std::to_string(SAM40) + " rows; the catalogue has " +
                                std::to_string(SAM40) + " slots");
  }
}

// Fills position_ and width_, on which every later look into a row depends; false ends the read.
// Names must match exactly, capitals included, apart from blanks around them. The loop goes on
// after a fault so that each bad cell gets its message.
bool Import::ReadHeader(const CsvCellRow& header) {
  if (header.cells.size() > kMaxHeaderCells) {
    RowError(header.line, "the header has " + std::to_string(header.cells.size()) +
                              " cells; a catalogue CSV has the columns " + ColumnList());
    return false;
  }
  std::array<bool, kColumns> seen{};
  bool good = true;
  for (std::size_t i = 0; i < header.cells.size(); ++i) {
    const CsvCell& cell = header.cells[i];
    const std::string_view text = Trimmed(cell.text);
    // kColumns, one past the last column, stands for "no such name".
    int column = kColumns;
    for (int c = 0; c < kColumns; ++c) {
      if (text == ColumnName(c)) column = c;
    }
    const std::string shown = Shown(text, encoding_);
    if (column == kColumns) {
      RowError(cell.line, shown + ": not a column of the catalogue (" + ColumnList() + ")");
      good = false;
    } else if (seen[static_cast<std::size_t>(column)]) {
      RowError(cell.line, shown + ": the column appears twice");
      good = false;
    } else {
      seen[static_cast<std::size_t>(column)] = true;
      position_[static_cast<std::size_t>(column)] = i;
    }
  }
  // A misspelt name is reported twice, once as unknown and once here: with "Slot" in the header,
  // "slot" is lacking.
  for (int c = 0; c < kColumns; ++c) {
    if (!seen[static_cast<std::size_t>(c)]) {
      RowError(header.line, std::string(ColumnName(c)) + ": the header lacks this column");
      good = false;
    }
  }
  // After a good header this equals kColumns, since each cell named a different column and none
  // was missing. Every place in position_ is then below width_.
  width_ = header.cells.size();
  return good;
}

// "," when the reals hold commas and no points, "." when points and no commas;
// with both or neither, the mark that goes with the separator.
char Import::DetectMark(const std::vector<CsvCellRow>& rows) const {
  // Rows of another width are passed over because position_ could point beyond their cells. An
  // unquoted 90,5 in a "," file splits in two and so has no say here, while a quoted "90,5" does.
  // A ";" file with whole numbers only gets ",".
  bool comma = false, point = false;
  for (const CsvCellRow& row : rows) {
    if (row.cells.size() != width_) continue;
    for (int c = 1; c < kColumns; ++c) {
      if (InputOfColumn(c).kind != InputKind::kReal) continue;
      const std::string& text = row.cells[position_[static_cast<std::size_t>(c)]].text;
      comma = comma || text.find(',') != std::string::npos;
      point = point || text.find('.') != std::string::npos;
    }
  }
  if (comma != point) return comma ? ',' : '.';
  return separator_ == ';' ? ',' : '.';
}

// Tests go from coarse to fine: an open quote, the number of cells, then each cell. The row has at
// least one cell, since Read skips a row with none as blank. One faulty cell keeps the whole row
// out of rows_.
void Import::CheckRow(const CsvCellRow& row) {
  // A quote left open took the rest of the file into its cell: that is the
  // fault, not the cells it swallowed.
  if (row.cells.back().fault == CsvCellFault::kUnclosed) {
    // The open cell is the row's last. When its place belongs to a column the message names that
    // column; in a row longer than the header it may belong to none, and the message is for the
    // row.
    const std::size_t at = row.cells.size() - 1;
    for (int c = 0; c < kColumns; ++c) {
      if (position_[static_cast<std::size_t>(c)] == at) {
        CellError(row.cells.back(), c, CsvCellFaultText(CsvCellFault::kUnclosed));
        return;
      }
    }
    RowError(row.cells.back().line, CsvCellFaultText(CsvCellFault::kUnclosed));
    return;
  }
  // Must come before the loop below, which indexes the row by position_ without a further test.
  if (row.cells.size() != width_) {
    RowError(row.line, "the row has " + std::to_string(row.cells.size()) +
                           " cells where the header has " + std::to_string(width_));
    return;
  }
  CsvRow values;
  bool good = true;
  for (int c = 0; c < kColumns; ++c) {
    const CsvCell& cell = row.cells[position_[static_cast<std::size_t>(c)]];
    if (const std::string what = CellFault(cell, c, values); !what.empty()) {
      CellError(cell, c, what);
      good = false;
    }
  }
  if (good) rows_.push_back(std::move(values));
}

// The name is dealt with before the test for an empty cell, because a slot may have an empty name
// while every other column needs a value.
std::string Import::CellFault(const CsvCell& cell, int c, CsvRow& values) {
  if (cell.fault != CsvCellFault::kNone) return CsvCellFaultText(cell.fault);
  if (c != kSlot && InputOfColumn(c).kind == InputKind::kName) return CheckName(cell, values);
  if (Trimmed(cell.text).empty()) return "the cell is empty";
  const std::string shown = Shown(cell.text, encoding_);
  if (c == kSlot) {
    const std::optional<int> k = WholeNumber(cell.text, 1, SAM40);
    if (!k) return shown + " is not a slot number from 1 to " + std::to_string(SAM40);
    int& line = slot_line_[static_cast<std::size_t>(*k - 1)];
    if (line != 0) return "slot " + std::to_string(*k) + " is also on line " + std::to_string(line);
    line = cell.line;
    values.slot = *k;
    return "";
  }
  const EngineInput& input = InputOfColumn(c);
  if (input.kind == InputKind::kReal) {
    switch (ReadExactNum(cell.text, mark_, values.*input.real)) {
      case ExactNum::kNumber:
        return "";
      case ExactNum::kOutOfRange:
        return shown + " is outside the range of a double";
      case ExactNum::kNotANumber:
        break;
    }
    const char other = mark_ == ',' ? '.' : ',';
    // A second reading with the other mark, only to choose the message: 90.5 in a file whose mark
    // is "," gets the hint about the mark, while "abc" does not. The value read is dropped.
    double ignored = 0;
    return shown + " is not a number" +
           (ReadExactNum(cell.text, other, ignored) != ExactNum::kNotANumber
                ? std::string("; the decimal mark of this file is '") + mark_ + "'"
                : std::string());
  }
  // The limit of 255 is what lets the cast below keep the value unchanged.
  const std::optional<int> code = WholeNumber(cell.text, 0, 255);
  if (!code) return shown + " is not a whole number from 0 to 255";
  values.*input.code = static_cast<std::uint8_t>(*code);
  return "";
}

// The name in Windows-1251, at most kNameMax characters each of which the
// code page holds.
std::string Import::CheckName(const CsvCell& cell, CsvRow& values) const {
  // The name is taken as it stands, blanks at its ends included. In Windows-1251 a byte is a
  // character, so its size can be compared with kNameMax directly.
  std::string name;
  if (encoding_ == CsvEncoding::kCp1251) {
    name = cell.text;
  } else {
    // Converting one character at a time lets a message name the exact character or byte at fault.
    for (std::size_t i = 0; i < cell.text.size();) {
      const std::optional<Utf8Char> c = Utf8CharAt(cell.text, i);
      if (!c) return "not UTF-8 text (byte " + std::to_string(i + 1) + " of the cell)";
      const std::string_view character = std::string_view(cell.text).substr(i, c->length);
      const std::string byte = Utf8ToCp1251(character);
      // A "?" comes back for a character the code page lacks; comparing with the source keeps a
      // real question mark in a name valid.
      if (byte == "?" && character != "?") {
        return Shown(character, CsvEncoding::kUtf8) + " is not a Windows-1251 character";
      }
      name += byte;
      i += c->length;
    }
  }
  // Counts characters, not UTF-8 bytes, since name is in Windows-1251 by now. A longer name is
  // refused here, not cut.
  if (name.size() > static_cast<std::size_t>(kNameMax)) {
    return Shown(cell.text, encoding_) + " has " + std::to_string(name.size()) +
           " characters; a slot holds " + std::to_string(kNameMax);
  }
  values.nazv = std::move(name);
  return "";
}

}  // namespace

std::string CatalogueCsv(const Catalogue& cat, const CsvWriteOptions& options) {
  // With "," as the decimal mark a comma between cells would split 90,5 in two, so the two
  // characters change together.
  const char separator = options.decimal_comma ? ';' : ',';
  const char mark = options.decimal_comma ? ',' : '.';
  std::string out;
  out.reserve(64 * (SAM40 + 1));
  for (int c = 0; c < kColumns; ++c) {
    if (c != 0) out += separator;
    out += ColumnName(c);
  }
  out += "\r\n";
  for (int k = 1; k <= SAM40; ++k) {
    const tdvidiz& rec = cat.slot(k);
    out += FormatInt(k);
    for (const EngineInput& input : kEngineInputs) {
      out += separator;
      switch (input.kind) {
        case InputKind::kName: {
          // The record holds the name in Windows-1251. Only names need AppendCsvCell: numbers
          // never contain the separator, given how it is paired with the mark.
          const std::string_view name = SlotNameView(rec);
          AppendCsvCell(
              out, options.encoding == CsvEncoding::kUtf8 ? Cp1251ToUtf8(name) : std::string(name),
              separator);
          break;
        }
        case InputKind::kReal:
          out += ExactNumText(rec.*input.record_real, mark);
          break;
        case InputKind::kCode:
          out += FormatInt(rec.*input.record_code);
          break;
      }
    }
    out += "\r\n";
  }
  return out;
}

CsvRows ReadCatalogueCsv(std::string_view bytes, const std::string& name,
                         const CsvReadOptions& options) {
  Import import(name, options);
  import.Read(bytes);
  CsvRows out;
  out.errors = std::move(import.errors());
  // All or nothing: a single fault withholds the good rows as well.
  if (out.errors.empty()) out.rows = std::move(import.rows());
  return out;
}

// Each record starts as a copy of its slot, so bytes that StoreInputs leaves alone survive. The
// copies are taken before anything is stored, so two rows for one slot would not see each other's
// changes; ReadCatalogueCsv lets no slot through twice. A row's slot must be set, as its default
// of 0 is none.
void StoreCsvRows(const std::vector<CsvRow>& rows, RunCatalogue& run) {
  std::vector<SlotRecord> records;
  for (const CsvRow& row : rows) {
    tdvidiz rec = run.slot(row.slot);
    StoreInputs(rec, row);
    records.push_back({row.slot, rec});
  }
  run.Store(records);
}

CsvImport ImportCatalogueCsv(std::string_view bytes, const std::string& name, const Catalogue& base,
                             const CsvReadOptions& options) {
  CsvRows read = ReadCatalogueCsv(bytes, name, options);
  CsvImport result{base, {}, std::move(read.errors)};
  // run works on the catalogue inside result, so storing the rows changes what is returned. After
  // errors read.rows is empty and the copy of base stays as it was.
  RunCatalogue run(result.catalogue);
  StoreCsvRows(read.rows, run);
  result.stored = run.stored();
  return result;
}

std::string ReadCsvFile(const std::string& path) {
  // The extra byte tells a file at the limit from a larger one: 1,048,576 bytes pass, while
  // 1,048,577 make Import::Read refuse the file.
  std::string bytes(kMaxCsvBytes + 1, '\0');
  std::size_t got = 0;
  os::ReadFile(path, reinterpret_cast<std::byte*>(bytes.data()), bytes.size(), got);
  // Cuts the zero padding, which the test for zero bytes would otherwise take for a binary file.
  bytes.resize(got);
  return bytes;
}

}  // namespace diz
