// Numbers to texts and back, the same everywhere in the program: the report, the
// edit fields and the exported source table.
//
// Worked example (separator "."):
//   FormatNum(1.0 / 3)          == "0.333333333333333"
//   FormatNum(0.00001)          == "1E-5"
//   FormatNum(1234567890123445) == "1.23456789012345E15"   (half away from zero)
//   ReadNum("12,50 kW")         == 12.5                    (any non-digit is the mark)
//   ReadNum("1e5")              == 1.5                     (digits after the mark join)
//   ParseInt("$1F")             == 31
//   ParseInt("1.5")             throws ConvertError("'1.5' is not a valid integer value")
//   FormatInt(-5)               == "-5"
//
// Texts are Windows-1251 bytes. The decimal separator is one character, which
// every function takes as a parameter: a front end passes the one its
// regional settings give (DecimalSepOf).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace diz {

// The separator a locale's decimal mark makes, the mark given in UTF-8 as a
// toolkit or a browser reports it: the mark when it is one character that
// Windows-1251 holds, else ".".
//   DecimalSepOf(",") == ','    DecimalSepOf("\u066B") == '.'    DecimalSepOf("") == '.'
char DecimalSepOf(std::string_view utf8_mark);

// Reads a typed real tolerantly: the digits at the very start (after one leading
// "-") are the integer part, every digit after the first non-digit is the
// fraction, everything else is ignored. Never rejects a text; throws
// OverflowError beyond the double range and ConvertError when the digits form a
// number beyond the extended range (4,933 digits and more).
double ReadNum(std::string_view text, char sep);

// Reads a text in FormatNum's own layout ([-]digits[sep digits][E[-]digits],
// "INF", "-INF", "NAN") as the value it shows, exponent honoured: "1E-5" gives
// 0.00001 where ReadNum gives 1.5. A shown value beyond the double range gives
// the largest double. Any other text goes through ReadNum.
//   ReadShownNum("1,5E20", ',') == 1.5e20      ReadShownNum("12.50 kW") == 12.5
double ReadShownNum(std::string_view text, char sep);

// Reads a real edit field: a text the program itself wrote there (equal to
// shown) as the value it shows, anything the operator typed with ReadNum. So a
// value displayed as "1E-5" reads back as 0.00001, while a typed "1E-5" reads 1.5.
double ReadEditNum(std::string_view text, std::string_view shown, char sep);

// Writes a double in the general format: at most 15 significant digits, fixed
// layout for 1E-4 <= |v| < 1E15 after rounding, otherwise d.dddE[-]x. "INF",
// "-INF", "NAN"; both zeros give "0". Never fails.
std::string FormatNum(double v, char sep);

// FormatNum appended to out, without a string of its own.
void AppendNum(std::string& out, double v, char sep);

// Plain decimal, "-" for negatives.
std::string FormatInt(std::int32_t v);
void AppendInt(std::string& out, std::int32_t v);

// Strict 32-bit integer: leading blanks, one sign, decimal digits or a hex
// number ("$", "x", "X", "0x", "0X" prefix), nothing after. Throws ConvertError
// whose message quotes the text exactly as passed.
std::int32_t ParseInt(std::string_view text);

}  // namespace diz
