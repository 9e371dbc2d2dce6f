// The Pascal text of the source table diz0.PAS, both ways: the export writes
// names and non-finite reals with it, and the build-time generator gen_builtin
// reads the slot lines back with it. Standard library and the record only, so
// the generator stays free of the program's libraries.
//
//   AppendPascalString(out, "O'N")   appends 'O''N'
//   ReadSlotLine("(nazv:'O''N';obor0:121;moch0:2750;DD:84.5;SS:180;mat:0;bb:1),")
//     is the record named O'N with obor0 121, moch0 2750, DD 84.5, SS 180,
//     mat 0, bb 1, and every other byte zero
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "catalogue/record.h"

namespace diz {

// Reals are written in FormatNum's layout with a "." (the export does that);
// the values that layout has no literal for are these constant expressions.
inline constexpr std::string_view kPascalInf = "1.0/0.0";
inline constexpr std::string_view kPascalNegInf = "-1.0/0.0";
inline constexpr std::string_view kPascalNaN = "0.0/0.0";

// Appends bytes as a Pascal string constant: runs of bytes of code 32 and above
// in apostrophes, every apostrophe doubled, each byte below 32 as #nn (decimal)
// between the runs, the empty name as ''.
//   AppendPascalString(out, "K84EF")      appends 'K84EF'
//   AppendPascalString(out, "A\rB")       appends 'A'#13'B'
//   AppendPascalString(out, "\r")         appends #13
//   AppendPascalString(out, "")           appends ''
void AppendPascalString(std::string& out, std::string_view bytes);

class SourceTableError : public std::runtime_error {
 public:
  SourceTableError(int line, const std::string& why) : std::runtime_error(why), line_(line) {}
  int line() const { return line_; }  // 1 for the first line; 0 for the file as a whole

 private:
  int line_;
};

// One slot line (the one that starts with "(nazv:"), without its line end, as
// the record it holds: the name's bytes after the length, every byte the line
// does not give zero. Throws SourceTableError with line 1.
//
// Reals: an optional "-", digits, optionally "." or "," and digits, optionally
// "E" or "e", an optional sign and digits; or one of the three constant
// expressions above or "INF", "-INF", "NAN". A value beyond the double range
// reads as the largest double with its sign (FormatNum shows the largest double
// as 1.79769313486232E308, just above it), one too small for a double as zero.
// The codes mat and bb are 0 to 255.
//
// Older exports are read as well: a comma as the decimal mark ("84,5"), "INF",
// "-INF" and "NAN", and names written verbatim between two apostrophes, so the
// same slot from an older export reads the same:
//   ReadSlotLine("(nazv:'O'N';obor0:121;moch0:2750;DD:84,5;SS:180;mat:0;bb:1),")
// A name is read first as a Pascal string constant followed directly by
// ";obor0:"; when that gives no complete slot line, as the older exports wrote
// it: the bytes between "(nazv:'" and the last "';obor0:" (the numbers after it
// hold no apostrophe). Every name the export writes now reads back exactly.
// From an older export, a name with no apostrophe or with an odd number of them
// (O'NEIL, the usual case) reads back exactly, since a constant holds an even
// number of apostrophes and the rest of such a line cannot complete one. Only
// an older name with two or more apostrophes that happen to form a constant,
// such as O''N or A'#13'B, is read in the new sense (O'N, A CR B): the two
// forms write those bytes alike, and the form the program writes now wins.
tdvidiz ReadSlotLine(std::string_view line);

// Every slot line of a file's text, lines ending in LF or CR LF; exactly 90
// are required. Other lines are not looked at. Failures throw SourceTableError,
// naming the line within the text given.
std::array<tdvidiz, SAM40> ReadSourceTable(std::string_view text);

}  // namespace diz
