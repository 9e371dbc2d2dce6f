// The rule of the seven one-line edits: a text put in by the operator (typed,
// pasted, dropped) keeps only its first line, so an edit never holds a line
// break. The edit hands over its text before and after a change and the cursor
// after it, which ends the part that came in; that part is cut at its first CR
// or LF, and the text around it stays.
//
//   // "AB\nCD\nEF" pasted between Y and Z of "XYZ":
//   KeepFirstLine(u"XYZ", u"XYAB\nCD\nEFZ", 10) == EditText{u"XYABZ", 4}
//   KeepFirstLine(u"", u"\r\nAB", 4)             == EditText{u"", 0}   (a leading line break)
//   KeepFirstLine(u"AB", u"ABC", 3)              == EditText{u"ABC", 3} (no line break: as it is)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace diz {

// A text in UTF-16, as the toolkits hold it, and the cursor position in it.
struct EditText {
  std::u16string text;
  std::size_t cursor = 0;
  friend bool operator==(const EditText&, const EditText&) = default;
};

EditText KeepFirstLine(std::u16string_view before, std::u16string_view after, std::size_t cursor);

}  // namespace diz
