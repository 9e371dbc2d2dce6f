// CSV cells both ways: the quoting, the splitter's cells, faults and line
// numbers, and any cells written with AppendCsvCell split back as they were.
#include "catalogue/csv_cells.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace diz {
namespace {

using Fault = CsvCellFault;

}  // namespace

// For the messages of failed comparisons.
void PrintTo(const CsvCell& cell, std::ostream* out) {
  *out << "{" << testing::PrintToString(cell.text) << ", line " << cell.line << ", fault "
       << static_cast<int>(cell.fault) << "}";
}
void PrintTo(const CsvCellRow& row, std::ostream* out) {
  *out << "line " << row.line << ": " << testing::PrintToString(row.cells);
}

namespace {

std::vector<CsvCellRow> SplitAll(std::string_view text, char separator) {
  CsvSplitter split(text, separator);
  std::vector<CsvCellRow> rows;
  while (!split.AtEnd()) rows.push_back(split.Next());
  return rows;
}

std::string Quoted(std::string_view text, char separator) {
  std::string out;
  AppendCsvCell(out, text, separator);
  return out;
}

TEST(CsvCells, HeaderExampleHolds) {
  EXPECT_EQ(Quoted("A;B\"C", ';'), "\"A;B\"\"C\"");
  EXPECT_EQ(Quoted("A,B", ';'), "A,B");

  CsvSplitter split("a,\"x\r\ny\"\r\nb,\"c\"d\n", ',');
  EXPECT_EQ(split.Next(), (CsvCellRow{{{"a", 1}, {"x\r\ny", 1}}, 1}));
  EXPECT_EQ(split.Next(), (CsvCellRow{{{"b", 3}, {"cd", 3, Fault::kTextAfterQuote}}, 3}));
  EXPECT_TRUE(split.AtEnd());

  EXPECT_EQ(std::string(CsvCellFaultText(Fault::kTextAfterQuote)), "text after the closing quote");
  EXPECT_EQ(CsvCellFaultText(Fault::kNone), nullptr);
  EXPECT_EQ(ShownCsvCell("A\tB"), "'A\\x09B'");
  EXPECT_EQ(ShownCsvCell("two\nlines"), "'two\\nlines'");
  EXPECT_EQ(ShownCsvCell("ДизельДизельДизельДизельД"), "'ДизельДизельДизельДизель...'");
}

TEST(CsvCells, QuotedOnlyWhenTheCellNeedsIt) {
  const struct {
    std::string text;
    char separator;
    std::string written;
  } cases[] = {
      {"", ',', ""},
      {"RND90", ',', "RND90"},
      {"A;B", ',', "A;B"},
      {"A,B", ',', "\"A,B\""},
      {"A;B", ';', "\"A;B\""},
      {"O\"N", ',', "\"O\"\"N\""},
      {"\"", ',', "\"\"\"\""},
      {"A\nB", ',', "\"A\nB\""},
      {"A\rB", ';', "\"A\rB\""},
      {" lead ", ',', " lead "},
      {"\xC4\xE8\xE7", ',', "\xC4\xE8\xE7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quoted(c.text, c.separator), c.written) << c.text;
  }
  std::string line = "6,";
  AppendCsvCell(line, "A,B", ',');
  EXPECT_EQ(line, "6,\"A,B\"");  // appended, the line before kept
}

TEST(CsvCells, SplitsRowsWithTheirLines) {
  const struct {
    const char* what;
    std::string text;
    char separator;
    std::vector<CsvCellRow> rows;
  } cases[] = {
      {"LF, CR LF and a lone CR end rows",
       "a\nb\r\nc\rd",
       ',',
       {{{{"a", 1}}, 1}, {{{"b", 2}}, 2}, {{{"c", 3}}, 3}, {{{"d", 4}}, 4}}},
      {"the last end is optional", "a,b\r\n", ',', {{{{"a", 1}, {"b", 1}}, 1}}},
      {"an empty line is one empty cell",
       "\r\n\nx",
       ',',
       {{{{"", 1}}, 1}, {{{"", 2}}, 2}, {{{"x", 3}}, 3}}},
      {"empty cells and a separator at the end",
       ",a,,",
       ',',
       {{{{"", 1}, {"a", 1}, {"", 1}, {"", 1}}, 1}}},
      {"the other separator is text", "a,b;c", ';', {{{{"a,b", 1}, {"c", 1}}, 1}}},
      {"quotes doubled, separators and blanks inside",
       "\" a;\"\"b\"\"\";\"\"",
       ';',
       {{{{" a;\"b\"", 1}, {"", 1}}, 1}}},
      {"a quoted CR LF is one line",
       "\"A\r\nB\",x\r\ny\r\n",
       ',',
       {{{{"A\r\nB", 1}, {"x", 2}}, 1}, {{{"y", 3}}, 3}}},
      {"a quoted LF is one line",
       "\"A\nB\",x\r\ny\r\n",
       ',',
       {{{{"A\nB", 1}, {"x", 2}}, 1}, {{{"y", 3}}, 3}}},
      {"a quoted lone CR is one line",
       "\"A\rB\",x\r\ny\r\n",
       ',',
       {{{{"A\rB", 1}, {"x", 2}}, 1}, {{{"y", 3}}, 3}}},
      {"a quoted CR before the line end's LF",
       "\"A\r\"\nx",
       ',',
       {{{{"A\r", 1}}, 1}, {{{"x", 3}}, 3}}},
      {"a cell over several lines starts where its quote is",
       "a,\"\r\n\r\n\n\rb\",c\nd",
       ',',
       {{{{"a", 1}, {"\r\n\r\n\n\rb", 1}, {"c", 5}}, 1}, {{{"d", 6}}, 6}}},
      {"a quote inside an unquoted cell",
       "ab\"c\"d,e",
       ',',
       {{{{"ab\"c\"d", 1, Fault::kQuoteInside}, {"e", 1}}, 1}}},
      {"text after the closing quote",
       "\"a\"b\"c,e",
       ',',
       {{{{"ab\"c", 1, Fault::kTextAfterQuote}, {"e", 1}}, 1}}},
      {"a quote left open takes the rest",
       "x\n\"a,b\nc",
       ',',
       {{{{"x", 1}}, 1}, {{{"a,b\nc", 2, Fault::kUnclosed}}, 2}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitAll(c.text, c.separator), c.rows) << c.what;
  }
}

// The line of a row that starts after text, counted apart from the splitter:
// one more than the line breaks in text, CR LF being one.
int NextLine(const std::string& text) {
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

// Any cells of any bytes, written with either separator and CR LF or LF line
// ends, split back into the same cells, without faults, each row on the line
// where it starts.
TEST(CsvCells, WhatIsWrittenSplitsBackAsItWas) {
  std::mt19937 random(4180);
  std::string alphabet = "ab ,;\"\r\n\t\xC4\xFF";
  alphabet += '\0';
  for (int round = 0; round < 300; ++round) {
    const char separator = round % 2 ? ';' : ',';
    const std::string line_end = round % 3 ? "\r\n" : "\n";
    std::vector<std::vector<std::string>> table(1 + random() % 5);
    std::string text;
    std::vector<int> lines;
    for (auto& row : table) {
      lines.push_back(NextLine(text));
      row.resize(1 + random() % 4);
      for (std::size_t i = 0; i < row.size(); ++i) {
        const std::size_t length = random() % 8;
        for (std::size_t k = 0; k < length; ++k) row[i] += alphabet[random() % alphabet.size()];
        if (i != 0) text += separator;
        AppendCsvCell(text, row[i], separator);
      }
      text += line_end;
    }
    SCOPED_TRACE(testing::PrintToString(text));
    const std::vector<CsvCellRow> rows = SplitAll(text, separator);
    ASSERT_EQ(rows.size(), table.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r].line, lines[r]);
      ASSERT_EQ(rows[r].cells.size(), table[r].size());
      for (std::size_t i = 0; i < table[r].size(); ++i) {
        EXPECT_EQ(rows[r].cells[i].text, table[r][i]);
        EXPECT_EQ(rows[r].cells[i].fault, Fault::kNone);
      }
    }
  }
}

TEST(CsvCells, MessagesShowCellsShortAndPrintable) {
  const struct {
    std::string utf8;
    std::string shown;
  } cases[] = {
      {"", "''"},
      {"RND90", "'RND90'"},
      {"a\r\nb\x7F", "'a\\r\\nb\\x7F'"},
      {std::string(24, 'x'), "'" + std::string(24, 'x') + "'"},
      {std::string(25, 'x'), "'" + std::string(24, 'x') + "...'"},
      {"€✓😀", "'€✓😀'"},    // characters, not bytes, are cut
      {"\xFF", "'\xFF'"},  // a stray byte passes as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownCsvCell(c.utf8), c.shown) << c.utf8;
  }
}

}  // namespace
}  // namespace diz
