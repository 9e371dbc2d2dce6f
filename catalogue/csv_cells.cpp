/*
 * Turns cells into CSV text and CSV text back into rows of cells. Next gathers cells from NextCell
 * for as long as a separator follows, then SkipLineEnd passes the line end; all three move the
 * shared place at_, and the last two keep the line count line_. Ask AtEnd before each Next,
 * because at the end of the text Next still returns a row holding one empty cell.
 */
#include "catalogue/csv_cells.h"

#include <optional>

#include "text/utf8.h"

namespace diz {

namespace {

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

void AppendCsvCell(std::string& out, std::string_view text, char separator) {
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

CsvCellRow CsvSplitter::Next() {
  CsvCellRow row;
  row.line = line_;
  while (true) {
    row.cells.push_back(NextCell());
    // A separator promises another cell even when nothing follows it: "a," gives "a" and an empty
    // cell.
    if (!AtEnd() && text_[at_] == separator_) {
      ++at_;
      continue;
    }
    break;
  }
  SkipLineEnd();
  return row;
}

// Passes one line end (CR LF, LF or CR) at the current place, if any.
void CsvSplitter::SkipLineEnd() {
  if (AtEnd()) return;
  if (text_[at_] == '\r') {
    ++at_;
    if (!AtEnd() && text_[at_] == '\n') ++at_;
  } else {
    ++at_;  // "\n"
  }
  ++line_;
}

CsvCell CsvSplitter::NextCell() {
  CsvCell cell;
  cell.line = line_;
  if (!AtEnd() && text_[at_] == '"') {
    ++at_;
    while (true) {
      if (AtEnd()) {
        cell.fault = CsvCellFault::kUnclosed;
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
      cell.fault = CsvCellFault::kTextAfterQuote;
    }
  }
  // Reads an unquoted cell, or what stands after a closing quote. In the second case the fault is
  // already set, so a further quote does not replace it; a well-formed quoted cell passes no
  // characters here.
  while (!AtEnd() && text_[at_] != separator_ && !IsLineEnd(text_[at_])) {
    if (text_[at_] == '"' && cell.fault == CsvCellFault::kNone) {
      cell.fault = CsvCellFault::kQuoteInside;
    }
    cell.text += text_[at_++];
  }
  return cell;
}

const char* CsvCellFaultText(CsvCellFault fault) {
  switch (fault) {
    case CsvCellFault::kNone:
      break;
    case CsvCellFault::kQuoteInside:
      return "a quote inside a cell that does not start with one";
    case CsvCellFault::kTextAfterQuote:
      return "text after the closing quote";
    case CsvCellFault::kUnclosed:
      return "the quote that opens the cell is not closed by the end of the file";
  }
  return nullptr;
}

std::string ShownCsvCell(std::string_view utf8) {
  std::string out = "'";
  int characters = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // Exactly 24 characters show whole; the 25th brings the dots. An escape such as \x09 counts as
    // one.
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
    // Where no character can be decoded, one byte is passed as it is, so the loop still moves on.
    const std::size_t n = Utf8CharAt(utf8, i).value_or(Utf8Char{0, 1}).length;
    out.append(utf8, i, n);
    i += n;
  }
  return out + "'";
}

}  // namespace diz
