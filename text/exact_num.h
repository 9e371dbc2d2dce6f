// Number texts that keep every bit, for tables that leave the program and come
// back (a spreadsheet's CSV): the shortest decimal text that reads back to the
// same double, and a strict reader that takes a number or nothing. Unlike
// FormatNum and ReadNum, which speak to the operator, neither rounds nor
// guesses.
//
//   ExactNumText(122)                     == "122"
//   ExactNumText(0.1)                     == "0.1"       (not 0.1000000000000000055...)
//   ExactNumText(-0.0)                    == "-0"
//   ExactNumText(0.00012)                 == "0.00012"
//   ExactNumText(0.00001)                 == "1e-5"      (below 1e-4: scientific)
//   ExactNumText(1e16)                    == "1e16"      (from 1e16 on: scientific)
//   ExactNumText(1.7976931348623157e308)  == "1.7976931348623157e308"
//   ExactNumText(2.5, ',')                == "2,5"
//   ExactNumText(inf), (-inf), (any NaN)  == "inf", "-inf", "nan"
//
//   double v;
//   ReadExactNum("1.5e+3", '.', v) == ExactNum::kNumber,      v == 1500
//   ReadExactNum(" -0 ", '.', v)   == ExactNum::kNumber,      v == -0.0
//   ReadExactNum("INF", '.', v)    == ExactNum::kNumber,      v == inf
//   ReadExactNum("12 kW", '.', v)  == ExactNum::kNotANumber,  v unchanged
//   ReadExactNum("1e400", '.', v)  == ExactNum::kOutOfRange,  v unchanged
#pragma once

#include <string>
#include <string_view>

namespace diz {

// The shortest text that ReadExactNum reads back to v, bit for bit (every NaN
// gives "nan", which reads back as the quiet NaN a store writes): "-" for a
// negative value, -0 included; the digits in fixed layout for 1e-4 <= |v| <
// 1e16, else d[mark ddd]e[-]x; mark as the decimal mark.
std::string ExactNumText(double v, char mark = '.');

enum class ExactNum { kNumber, kNotANumber, kOutOfRange };

// Reads a number text strictly: blanks around it, an optional sign, digits
// with at most one decimal mark (digits on at least one side of it), an
// optional exponent e or E with an optional sign and digits; or inf, infinity
// (optionally signed) or nan, in any case. The value is the nearest double.
// kOutOfRange for a number beyond the largest double, or so small that it would
// read as zero; kNotANumber for anything else. value is set only on kNumber.
ExactNum ReadExactNum(std::string_view text, char mark, double& value);

}  // namespace diz
