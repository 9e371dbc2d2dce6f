// Prints the main window's design table (handlers/form_design.h) as JSON, its
// texts in UTF-8, for the browser page's test, which checks the page against it:
//
//   {"caption": "Расчет времени судового дизеля", "outer": [209, 240, 812, 460],
//    "font": ["MS Sans Serif", 8, 11], "label_height": 13, "label_gap": 3,
//    "controls": [{"name": "Memo1", "kind": "memo", "place": [8, 8, 561, 401],
//                  "text": "Memo1", "tab_order": 0, "minimum": 0, "maximum": 0,
//                  "wraps": false, "maximum_after_activation": 0,
//                  "accessible_name": "Отчет"}, ...]}
#include <iostream>
#include <string>
#include <string_view>

#include "handlers/form_design.h"
#include "text/cp1251.h"

namespace {

// A Windows-1251 text as a JSON string in UTF-8.
std::string Quoted(std::string_view cp1251) {
  std::string out = "\"";
  for (char c : diz::Cp1251ToUtf8(cp1251)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string Array(const diz::Place& p) {
  return "[" + std::to_string(p.left) + ", " + std::to_string(p.top) + ", " +
         std::to_string(p.width) + ", " + std::to_string(p.height) + "]";
}

}  // namespace

int main() {
  const diz::FormDesign& d = diz::kMaindizForm;
  std::cout << "{\"caption\": " << Quoted(d.caption) << ", \"outer\": " << Array(d.outer)
            << ", \"font\": [" << Quoted(d.font_name) << ", " << d.font_points << ", "
            << d.font_pixels << "], \"label_height\": " << d.label_height
            << ", \"label_gap\": " << d.label_gap << ", \"controls\": [";
  const char* separator = "\n";
  for (const diz::FormControl& c : d.controls) {
    std::cout << separator << "{\"name\": " << Quoted(c.name) << ", \"kind\": \""
              << diz::KindName(c.kind) << "\", \"place\": " << Array(c.place)
              << ", \"text\": " << Quoted(c.text) << ", \"tab_order\": " << c.tab_order
              << ", \"minimum\": " << c.minimum << ", \"maximum\": " << c.maximum
              << ", \"wraps\": " << (c.wraps ? "true" : "false")
              << ", \"maximum_after_activation\": " << c.maximum_after_activation
              << ", \"accessible_name\": " << Quoted(diz::AccessibleName(c)) << "}";
    separator = ",\n";
  }
  std::cout << "]}\n";
}
