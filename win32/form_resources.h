// The window's own drawing resources, made for a screen's dpi: the design's
// font ("MS Sans Serif" 8, or the like font Windows puts in its place) and the
// close button's glyph, a dark red cross. The caller deletes them
// (DeleteObject, DestroyIcon).
//
//   HFONT font = MakeFormFont(144);     // 8 points at 150 %: 16 pixels high
//   HICON cross = MakeCloseGlyph(18);   // 18 x 18 pixels
#pragma once

#include <windows.h>

namespace diz::win32 {

HFONT MakeFormFont(int dpi);
HICON MakeCloseGlyph(int side);

}  // namespace diz::win32
