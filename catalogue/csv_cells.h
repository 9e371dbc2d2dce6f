// CSV text as cells and back (RFC 4180): the one splitter and the one quoting
// of the program's CSV, for the catalogue table (catalogue_csv.h) and
// diztable's report table. Bytes in, bytes out: what the cells mean, and in
// which encoding, is the caller's.
//
// Written: a cell is quoted when it holds the separator, a quote or a line
// break, its quotes doubled.
//   AppendCsvCell(line, "A;B\"C", ';')          appends  "A;B""C"
//   AppendCsvCell(line, "A,B", ';')             appends  A,B
//
// Read: rows end at CR LF, LF or a lone CR, the last one may lack its end. A
// quoted cell keeps its line breaks byte for byte; each of them (CR LF being
// one) counts one line, so the next row's line is where it starts in the file.
//   CsvSplitter split("a,\"x\r\ny\"\r\nb,\"c\"d\n", ',');
//   split.Next()  == {line 1: {"a", line 1}, {"x\r\ny", line 1}}
//   split.Next()  == {line 3: {"b", line 3}, {"cd", line 3, kTextAfterQuote}}
//   split.AtEnd() == true
// A quote inside an unquoted cell, text after a closing quote and a quote
// left open at the end are the cell's faults; its text is then taken as it
// stands (a cell left open holds the rest of the text).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace diz {

// Appends text to out as one CSV cell between separators.
void AppendCsvCell(std::string& out, std::string_view text, char separator);

enum class CsvCellFault { kNone, kQuoteInside, kTextAfterQuote, kUnclosed };

struct CsvCell {
  std::string text;  // without its quotes, doubled quotes single
  int line = 0;      // where the cell starts, from 1
  CsvCellFault fault = CsvCellFault::kNone;

  bool operator==(const CsvCell&) const = default;
};

struct CsvCellRow {
  std::vector<CsvCell> cells;  // at least one
  int line = 0;                // where the row starts

  bool operator==(const CsvCellRow&) const = default;
};

// Splits CSV text into rows of cells, one row per call.
class CsvSplitter {
 public:
  // text must outlive the object.
  CsvSplitter(std::string_view text, char separator) : text_(text), separator_(separator) {}

  bool AtEnd() const { return at_ == text_.size(); }

  // The row that starts at the current place, and its line end passed.
  CsvCellRow Next();

 private:
  CsvCell NextCell();
  void SkipLineEnd();

  std::string_view text_;
  char separator_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// What a cell's fault is, for a message; nullptr for kNone.
//   CsvCellFaultText(CsvCellFault::kTextAfterQuote) == "text after the closing quote"
const char* CsvCellFaultText(CsvCellFault fault);

// A cell's text, in UTF-8, as a message shows it: in single quotes, control
// characters escaped, cut after 24 characters.
//   ShownCsvCell("A\tB")                      == "'A\\x09B'"
//   ShownCsvCell("two\nlines")                == "'two\\nlines'"
//   ShownCsvCell("ДизельДизельДизельДизельД") == "'ДизельДизельДизельДизель...'"
std::string ShownCsvCell(std::string_view utf8);

}  // namespace diz
