#include "catalogue/catalogue_csv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/file.h"
#include "text/cp1251.h"
#include "text/exact_num.h"
#include "text/numtext.h"

namespace diz {

namespace {

// The columns in the order the export writes them.
enum Column { kSlot, kNazv, kObor0, kMoch0, kDD, kSS, kMat, kBb, kColumns };
constexpr std::array<const char*, kColumns> kColumnNames = {"slot", "nazv", "obor0", "moch0",
                                                            "DD",   "SS",   "mat",   "bb"};
constexpr const char* kColumnList = "slot, nazv, obor0, moch0, DD, SS, mat, bb";

constexpr const char* kUnclosedQuote =
    "the quote that opens the cell is not closed by the end of the file";

// More cells than this in the header is no catalogue CSV; reported at once
// rather than one unknown column at a time.
constexpr std::size_t kMaxHeaderCells = 64;

bool IsRealColumn(int c) {
  return c == kObor0 || c == kMoch0 || c == kDD || c == kSS;
}

double& RealOf(CsvRow& row, int c) {
  return c == kObor0 ? row.obor0 : c == kMoch0 ? row.moch0 : c == kDD ? row.DD : row.SS;
}

// ---- writing

void AppendCell(std::string& out, std::string_view text, char separator) {
  if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// ---- reading: cells

enum class CellFault { kNone, kQuoteInside, kTextAfterQuote, kUnclosed };

struct Cell {
  std::string text;
  int line = 0;  // where the cell starts
  CellFault fault = CellFault::kNone;
};

struct Row {
  std::vector<Cell> cells;
  int line = 0;

  bool blank() const;
};

// Splits CSV text into rows of cells (RFC 4180, with LF and CR line ends
// besides CR LF). A quoted cell keeps its line breaks as they are; a quote in
// an unquoted cell, text after a closing quote and a quote left open at the end
// are faults of the cell, whose text is then taken as it stands.
class RowReader {
 public:
  RowReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

  bool AtEnd() const { return at_ == text_.size(); }

  Row Next() {
    Row row;
    row.line = line_;
    while (true) {
      row.cells.push_back(NextCell());
      if (!AtEnd() && text_[at_] == separator_) {
        ++at_;
        continue;
      }
      break;
    }
    SkipLineEnd();
    return row;
  }

 private:
  bool IsLineEnd(char c) const { return c == '\r' || c == '\n'; }

  // Passes one line end (CR LF, LF or CR) at the current place, if any.
  void SkipLineEnd() {
    if (AtEnd()) return;
    if (text_[at_] == '\r') {
      ++at_;
      if (!AtEnd() && text_[at_] == '\n') ++at_;
    } else {
      ++at_;  // "\n"
    }
    ++line_;
  }

  Cell NextCell() {
    Cell cell;
    cell.line = line_;
    if (!AtEnd() && text_[at_] == '"') {
      ++at_;
      while (true) {
        if (AtEnd()) {
          cell.fault = CellFault::kUnclosed;
          return cell;
        }
        const char c = text_[at_++];
        if (c == '"') {
          if (!AtEnd() && text_[at_] == '"') {
            cell.text += '"';
            ++at_;
            continue;
          }
          break;
        }
        // A line break inside the quotes: CR LF, LF or a lone CR each count one line.
        if (c == '\n' || (c == '\r' && (AtEnd() || text_[at_] != '\n'))) ++line_;
        cell.text += c;
      }
      if (!AtEnd() && text_[at_] != separator_ && !IsLineEnd(text_[at_])) {
        cell.fault = CellFault::kTextAfterQuote;
      }
    }
    while (!AtEnd() && text_[at_] != separator_ && !IsLineEnd(text_[at_])) {
      if (text_[at_] == '"' && cell.fault == CellFault::kNone) cell.fault = CellFault::kQuoteInside;
      cell.text += text_[at_++];
    }
    return cell;
  }

  std::string_view text_;
  char separator_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// ---- reading: texts

// The length of the UTF-8 sequence that starts at text[i], or 0 when none
// does there (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) return 1;
  std::size_t n = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((b & 0xE0) == 0xC0) {
    n = 2, cp = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, cp = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, cp = b & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// A cell's text for a message: UTF-8, in quotes, control characters escaped,
// cut after 24 characters.
std::string Shown(std::string_view cell, CsvEncoding encoding) {
  const std::string utf8 = encoding == CsvEncoding::kCp1251 ? Cp1251ToUtf8(cell)
                           : IsUtf8(cell)                   ? std::string(cell)
                                                            : Cp1251ToUtf8(Utf8ToCp1251(cell));
  std::string out = "'";
  int characters = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (++characters > 24) {
      out += "...";
      break;
    }
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += b == '\n'   ? std::string("\\n")
             : b == '\r' ? std::string("\\r")
                         : std::string{'\\', 'x', kHex[b >> 4], kHex[b & 15]};
      ++i;
      continue;
    }
    const std::size_t n = std::max<std::size_t>(Utf8SequenceAt(utf8, i), 1);
    out.append(utf8, i, n);
    i += n;
  }
  return out + "'";
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A row of empty or blank cells, as a spreadsheet may leave below a table.
bool Row::blank() const {
  for (const Cell& c : cells) {
    if (!Trimmed(c.text).empty() || c.fault != CellFault::kNone) return false;
  }
  return true;
}

// A whole decimal number within lo..hi, blanks around it allowed.
std::optional<int> WholeNumber(std::string_view text, int lo, int hi) {
  text = Trimmed(text);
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
  void CellError(const Cell& cell, int column, const std::string& what) {
    RowError(cell.line, std::string(kColumnNames[static_cast<std::size_t>(column)]) + ": " + what);
  }

  bool ReadHeader(const Row& header);
  char DetectMark(const std::vector<Row>& rows) const;
  void CheckRow(const Row& row);
  bool CellIsWhole(const Cell& cell, int column);
  void CheckName(const Cell& cell, CsvRow& values);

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
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    FileError("UTF-16 text; save the table as CSV in UTF-8 or Windows-1251");
    return;
  }
  if (const std::size_t zero = bytes.find('\0'); zero != std::string_view::npos) {
    FileError("not a text file (a zero byte at offset " + std::to_string(zero) + ")");
    return;
  }
  encoding_ = options_.encoding.value_or(CsvEncoding::kUtf8);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
    encoding_ = CsvEncoding::kUtf8;
  } else if (!options_.encoding && !IsUtf8(bytes)) {
    encoding_ = CsvEncoding::kCp1251;
  }

  // The separator is the header's: its column names hold neither ";" nor ",".
  const std::size_t header_at = std::min(bytes.find_first_not_of("\r\n"), bytes.size());
  const std::string_view first_line =
      bytes.substr(header_at, bytes.find_first_of("\r\n", header_at) - header_at);
  separator_ = first_line.find(';') != std::string_view::npos ? ';' : ',';

  RowReader reader(bytes, separator_);
  std::vector<Row> rows;
  bool have_header = false;
  int overflow_line = 0;  // where a row beyond the 90th starts
  while (!reader.AtEnd()) {
    Row row = reader.Next();
    if (row.blank()) continue;
    if (!have_header) {
      if (!ReadHeader(row)) return;
      have_header = true;
      continue;
    }
    if (rows.size() == SAM40) {
      overflow_line = row.line;
      break;
    }
    rows.push_back(std::move(row));
  }
  if (!have_header) {
    FileError(std::string("no header line (") + kColumnList + ")");
    return;
  }
  mark_ = options_.decimal_mark.value_or(DetectMark(rows));
  for (const Row& row : rows) CheckRow(row);
  if (overflow_line != 0) {
    RowError(overflow_line, "more than " + std::to_string(SAM40) + " rows; the catalogue has " +
                                std::to_string(SAM40) + " slots");
  }
}

bool Import::ReadHeader(const Row& header) {
  if (header.cells.size() > kMaxHeaderCells) {
    RowError(header.line, "the header has " + std::to_string(header.cells.size()) +
                              " cells; a catalogue CSV has the columns " + kColumnList);
    return false;
  }
  std::array<bool, kColumns> seen{};
  bool good = true;
  for (std::size_t i = 0; i < header.cells.size(); ++i) {
    const Cell& cell = header.cells[i];
    const std::string_view text = Trimmed(cell.text);
    int column = kColumns;
    for (int c = 0; c < kColumns; ++c) {
      if (text == kColumnNames[static_cast<std::size_t>(c)]) column = c;
    }
    const std::string shown = Shown(text, encoding_);
    if (column == kColumns) {
      RowError(cell.line, shown + ": not a column of the catalogue (" + kColumnList + ")");
      good = false;
    } else if (seen[static_cast<std::size_t>(column)]) {
      RowError(cell.line, shown + ": the column appears twice");
      good = false;
    } else {
      seen[static_cast<std::size_t>(column)] = true;
      position_[static_cast<std::size_t>(column)] = i;
    }
  }
  for (int c = 0; c < kColumns; ++c) {
    if (!seen[static_cast<std::size_t>(c)]) {
      RowError(header.line, std::string(kColumnNames[static_cast<std::size_t>(c)]) +
                                ": the header lacks this column");
      good = false;
    }
  }
  width_ = header.cells.size();
  return good;
}

// "," when the reals hold commas and no points, "." when points and no commas;
// with both or neither, the mark that goes with the separator.
char Import::DetectMark(const std::vector<Row>& rows) const {
  bool comma = false, point = false;
  for (const Row& row : rows) {
    if (row.cells.size() != width_) continue;
    for (int c = kObor0; c <= kSS; ++c) {
      const std::string& text = row.cells[position_[static_cast<std::size_t>(c)]].text;
      comma = comma || text.find(',') != std::string::npos;
      point = point || text.find('.') != std::string::npos;
    }
  }
  if (comma != point) return comma ? ',' : '.';
  return separator_ == ';' ? ',' : '.';
}

void Import::CheckRow(const Row& row) {
  // A quote left open took the rest of the file into its cell: that is the
  // fault, not the cells it swallowed.
  if (row.cells.back().fault == CellFault::kUnclosed) {
    const std::size_t at = row.cells.size() - 1;
    for (int c = 0; c < kColumns; ++c) {
      if (position_[static_cast<std::size_t>(c)] == at) {
        CellError(row.cells.back(), c, kUnclosedQuote);
        return;
      }
    }
    RowError(row.cells.back().line, kUnclosedQuote);
    return;
  }
  if (row.cells.size() != width_) {
    RowError(row.line, "the row has " + std::to_string(row.cells.size()) +
                           " cells where the header has " + std::to_string(width_));
    return;
  }
  CsvRow values;
  bool good = true;
  for (int c = 0; c < kColumns; ++c) {
    const Cell& cell = row.cells[position_[static_cast<std::size_t>(c)]];
    switch (cell.fault) {
      case CellFault::kNone:
        break;
      case CellFault::kQuoteInside:
        CellError(cell, c, "a quote inside a cell that does not start with one");
        good = false;
        continue;
      case CellFault::kTextAfterQuote:
        CellError(cell, c, "text after the closing quote");
        good = false;
        continue;
      case CellFault::kUnclosed:  // taken above
        break;
    }
    const std::string shown = Shown(cell.text, encoding_);
    if (c == kNazv) {
      const std::size_t before = errors_.size();
      CheckName(cell, values);
      good = good && errors_.size() == before;
    } else if (Trimmed(cell.text).empty()) {
      CellError(cell, c, "the cell is empty");
      good = false;
    } else if (c == kSlot) {
      const std::optional<int> k = WholeNumber(cell.text, 1, SAM40);
      if (!k) {
        CellError(cell, c, shown + " is not a slot number from 1 to " + std::to_string(SAM40));
        good = false;
      } else if (const int earlier = slot_line_[static_cast<std::size_t>(*k - 1)]; earlier != 0) {
        CellError(cell, c,
                  "slot " + std::to_string(*k) + " is also on line " + std::to_string(earlier));
        good = false;
      } else {
        slot_line_[static_cast<std::size_t>(*k - 1)] = cell.line;
        values.slot = *k;
      }
    } else if (IsRealColumn(c)) {
      double v = 0;
      switch (ReadExactNum(cell.text, mark_, v)) {
        case ExactNum::kNumber:
          RealOf(values, c) = v;
          break;
        case ExactNum::kOutOfRange:
          CellError(cell, c, shown + " is outside the range of a double");
          good = false;
          break;
        case ExactNum::kNotANumber: {
          const char other = mark_ == ',' ? '.' : ',';
          double ignored = 0;
          CellError(cell, c,
                    shown + " is not a number" +
                        (ReadExactNum(cell.text, other, ignored) != ExactNum::kNotANumber
                             ? std::string("; the decimal mark of this file is '") + mark_ + "'"
                             : std::string()));
          good = false;
          break;
        }
      }
    } else {
      const std::optional<int> code = WholeNumber(cell.text, 0, 255);
      if (!code) {
        CellError(cell, c, shown + " is not a whole number from 0 to 255");
        good = false;
      } else {
        (c == kMat ? values.mat : values.bb) = static_cast<std::uint8_t>(*code);
      }
    }
  }
  if (good) rows_.push_back(std::move(values));
}

// The name in Windows-1251, at most kNameMax characters each of which the
// code page holds.
void Import::CheckName(const Cell& cell, CsvRow& values) {
  std::string name;
  if (encoding_ == CsvEncoding::kCp1251) {
    name = cell.text;
  } else {
    for (std::size_t i = 0; i < cell.text.size();) {
      const std::size_t n = Utf8SequenceAt(cell.text, i);
      if (n == 0) {
        CellError(cell, kNazv, "not UTF-8 text (byte " + std::to_string(i + 1) + " of the cell)");
        return;
      }
      const std::string_view character = std::string_view(cell.text).substr(i, n);
      const std::string byte = Utf8ToCp1251(character);
      if (byte == "?" && character != "?") {
        CellError(cell, kNazv,
                  Shown(character, CsvEncoding::kUtf8) + " is not a Windows-1251 character");
        return;
      }
      name += byte;
      i += n;
    }
  }
  if (name.size() > static_cast<std::size_t>(kNameMax)) {
    CellError(cell, kNazv,
              Shown(cell.text, encoding_) + " has " + std::to_string(name.size()) +
                  " characters; a slot holds " + std::to_string(kNameMax));
    return;
  }
  values.nazv = std::move(name);
}

}  // namespace

std::string CatalogueCsv(const Catalogue& cat, const CsvWriteOptions& options) {
  const char separator = options.decimal_comma ? ';' : ',';
  const char mark = options.decimal_comma ? ',' : '.';
  std::string out;
  out.reserve(64 * (SAM40 + 1));
  for (int c = 0; c < kColumns; ++c) {
    if (c != 0) out += separator;
    out += kColumnNames[static_cast<std::size_t>(c)];
  }
  out += "\r\n";
  for (int k = 1; k <= SAM40; ++k) {
    const tdvidiz& rec = cat.slot(k);
    out += FormatInt(k);
    out += separator;
    const std::string_view name = SlotNameView(rec);
    AppendCell(out, options.encoding == CsvEncoding::kUtf8 ? Cp1251ToUtf8(name) : std::string(name),
               separator);
    for (double v : {rec.obor0, rec.moch0, rec.DD, rec.SS}) {
      out += separator;
      out += ExactNumText(v, mark);
    }
    for (std::uint8_t code : {rec.mat, rec.bb}) {
      out += separator;
      out += FormatInt(code);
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
  if (out.errors.empty()) out.rows = std::move(import.rows());
  return out;
}

void StoreCsvRow(const CsvRow& row, tdvidiz& rec) {
  rec.obor0 = row.obor0;
  rec.moch0 = row.moch0;
  rec.DD = row.DD;
  rec.SS = row.SS;
  rec.mat = row.mat;
  rec.bb = row.bb;
  SetSlotName(rec, row.nazv);
}

CsvImport ImportCatalogueCsv(std::string_view bytes, const std::string& name, const Catalogue& base,
                             const CsvReadOptions& options) {
  CsvRows read = ReadCatalogueCsv(bytes, name, options);
  CsvImport result{base, {}, std::move(read.errors)};
  for (const CsvRow& row : read.rows) {
    StoreCsvRow(row, result.catalogue.slot(row.slot));
    result.stored.Mark(row.slot);
  }
  return result;
}

std::string ReadCsvFile(const std::string& path) {
  std::string bytes(kMaxCsvBytes + 1, '\0');
  std::size_t got = 0;
  os::ReadFile(path, reinterpret_cast<std::byte*>(bytes.data()), bytes.size(), got);
  bytes.resize(got);
  return bytes;
}

}  // namespace diz
