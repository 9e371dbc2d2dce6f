/*
 * Gives controls and kinds their names and places a labelled edit's label, scaling the design's
 * lengths to the dpi before they meet client and text widths already in that dpi's pixels.
 */
#include "handlers/form_design.h"

#include <algorithm>

namespace diz {

std::string_view AccessibleName(const FormControl& c) {
  if (!c.accessible_name.empty()) return c.accessible_name;
  return c.text;
}

std::string_view KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kMemo:
      return "memo";
    case ControlKind::kCloseButton:
      return "close_button";
    case ControlKind::kButton:
      return "button";
    case ControlKind::kLabeledEdit:
      return "labeled_edit";
    case ControlKind::kSpinEdit:
      return "spin_edit";
    case ControlKind::kStaticText:
      return "static_text";
  }
  return "";
}

int FormDesign::LabelRoom(const FormControl& edit, int client_width, int dpi) const {
  // At 96 dpi an edit at left 608 in a client area 796 wide has 188 pixels of room; below a client
  // width of 729 its own width, 121, wins.
  return std::max(client_width - Scaled(edit.place.left, dpi), Scaled(edit.place.width, dpi));
}

Place FormDesign::LabelBox(const FormControl& edit, int client_width, int text_width,
                           const std::function<int(int width)>& wrapped_height, int dpi) const {
  const int room = LabelRoom(edit, client_width, dpi);
  const int line = Scaled(label_height, dpi);
  const int width = std::min(text_width, room);
  // wrapped_height is called only for text wider than the room; text exactly as wide stays on one
  // line.
  const int height = text_width > room ? std::max(line, wrapped_height(room)) : line;
  return {Scaled(edit.place.left, dpi),
          Scaled(edit.place.top, dpi) - Scaled(label_gap, dpi) - height, width, height};
}

}  // namespace diz
