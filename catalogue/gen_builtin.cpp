// Build-time tool: turns the source table diz0.PAS (the program's own export
// format) into the C++ definition of the built-in catalogue dvi_.
//
//   gen_builtin diz0.PAS builtin_table.cpp
//
// A slot line reads
//   (nazv:'K84EF';obor0:121;moch0:2750;DD:84;SS:180;mat:0;bb:1),
// with a point or a comma as the decimal mark, numbers possibly in exponent
// form ("1E-5", "1,5E20") or "INF"/"-INF"/"NAN", and the name as Windows-1251
// bytes with any apostrophe written single. Exactly 90 slot lines are required.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& file, int line, const std::string& why) {
  std::cerr << file << ":" << line << ": " << why << "\n";
  std::exit(1);
}

std::string RealLiteral(std::string text, const std::string& file, int line) {
  if (text == "INF") return "std::numeric_limits<double>::infinity()";
  if (text == "-INF") return "-std::numeric_limits<double>::infinity()";
  if (text == "NAN") return "std::numeric_limits<double>::quiet_NaN()";
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) {
    Fail(file, line, "not a number: " + text);
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

int Byte(const std::string& text, const std::string& file, int line) {
  int v = -1;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size() || v < 0 || v > 255) {
    Fail(file, line, "not a whole number from 0 to 255: " + text);
  }
  return v;
}

// Text between key and the next ';' (or ')' for the last field).
std::string Field(const std::string& s, const std::string& key, char end, const std::string& file,
                  int line) {
  std::size_t at = s.find(key);
  if (at == std::string::npos) Fail(file, line, "missing " + key);
  at += key.size();
  std::size_t stop = s.find(end, at);
  if (stop == std::string::npos) Fail(file, line, "unterminated " + key);
  return s.substr(at, stop - at);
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

  std::ostringstream rows;
  int slots = 0;
  int line_no = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string head = "(nazv:'";
    if (line.compare(0, head.size(), head) != 0) continue;
    ++slots;
    // The rest of the line holds no apostrophe, so the name ends at the last "';obor0:".
    const std::size_t name_end = line.rfind("';obor0:");
    if (name_end == std::string::npos || name_end < head.size()) {
      Fail(in_name, line_no, "malformed slot line");
    }
    const std::string name = line.substr(head.size(), name_end - head.size());
    if (name.size() > 10) Fail(in_name, line_no, "name longer than 10 characters");
    const std::string rest = line.substr(name_end + 1);

    rows << "    {" << name.size() << ", {";
    for (unsigned char c : name) {
      char esc[12];
      std::snprintf(esc, sizeof esc, "'\\x%02X', ", c);
      rows << esc;
    }
    rows << "}, {}, "
         << RealLiteral(Field(rest, ";obor0:", ';', in_name, line_no), in_name, line_no) << ", "
         << RealLiteral(Field(rest, ";moch0:", ';', in_name, line_no), in_name, line_no) << ", "
         << RealLiteral(Field(rest, ";DD:", ';', in_name, line_no), in_name, line_no) << ", "
         << RealLiteral(Field(rest, ";SS:", ';', in_name, line_no), in_name, line_no) << ", "
         << Byte(Field(rest, ";mat:", ';', in_name, line_no), in_name, line_no) << ", "
         << Byte(Field(rest, ";bb:", ')', in_name, line_no), in_name, line_no) << ", {}},\n";
  }
  if (slots != 90) Fail(in_name, line_no, "expected 90 slot lines, found " + std::to_string(slots));

  std::ofstream out(argv[2], std::ios::binary);
  out << "// Generated from " << in_name << " by gen_builtin. Do not edit.\n"
      << "#include <limits>\n\n#include \"catalogue/record.h\"\n\nnamespace diz {\n\n"
      << "constinit const Catalogue dvi_{std::array<tdvidiz, SAM40>{{\n"
      << rows.str() << "}}};\n\n}  // namespace diz\n";
  if (!out.flush()) Fail(argv[2], 0, "cannot write");
  return 0;
}
