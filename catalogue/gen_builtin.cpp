// Build-time tool: turns the source table diz0.PAS (the program's own export,
// or an older one) into the C++ definition of the built-in catalogue dvi_.
//
//   gen_builtin diz0.PAS builtin_table.cpp
//
// The slot lines are read by ReadSourceTable (catalogue/pascal_text.h, which
// states the rules, old exports included); a file it does not take stops the
// build with "file:line: reason". Names become their bytes, reals exact
// hexadecimal literals, so the table holds what the file shows.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "catalogue/pascal_text.h"

namespace {

[[noreturn]] void Fail(const std::string& file, int line, const std::string& why) {
  std::cerr << file << ":" << line << ": " << why << "\n";
  std::exit(1);
}

std::string RealLiteral(double v) {
  if (std::isnan(v)) return "std::numeric_limits<double>::quiet_NaN()";
  if (std::isinf(v)) {
    return v < 0 ? "-std::numeric_limits<double>::infinity()"
                 : "std::numeric_limits<double>::infinity()";
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gen_builtin diz0.PAS output.cpp\n";
    return 2;
  }
  const std::string in_name = argv[1];
  std::ifstream in(in_name, std::ios::binary);
  if (!in) Fail(in_name, 0, "cannot open");
  const std::string text{std::istreambuf_iterator<char>(in), {}};

  std::ostringstream rows;
  try {
    for (const diz::tdvidiz& r : diz::ReadSourceTable(text)) {
      rows << "    {" << int{r.nazv_len} << ", {";
      for (int i = 0; i < r.nazv_len; ++i) {
        char esc[12];
        std::snprintf(esc, sizeof esc, "'\\x%02X', ", static_cast<unsigned char>(r.nazv[i]));
        rows << esc;
      }
      rows << "}, {}, " << RealLiteral(r.obor0) << ", " << RealLiteral(r.moch0) << ", "
           << RealLiteral(r.DD) << ", " << RealLiteral(r.SS) << ", " << int{r.mat} << ", "
           << int{r.bb} << ", {}},\n";
    }
  } catch (const diz::SourceTableError& e) {
    Fail(in_name, e.line(), e.what());
  }

  std::ofstream out(argv[2], std::ios::binary);
  out << "// Generated from " << in_name << " by gen_builtin. Do not edit.\n"
      << "#include <limits>\n\n#include \"catalogue/record.h\"\n\nnamespace diz {\n\n"
      << "constinit const Catalogue dvi_{std::array<tdvidiz, SAM40>{{\n"
      << rows.str() << "}}};\n\n}  // namespace diz\n";
  if (!out.flush()) Fail(argv[2], 0, "cannot write");
  return 0;
}
