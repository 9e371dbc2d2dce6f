/*
 * Creates the window's font and close glyph with GDI, the glyph drawn twice, once as colours and
 * once as the mask that cuts it out.
 */
#include "win32/form_resources.h"

#include <algorithm>
#include <string>

#include "handlers/form_design.h"
#include "win32/win32_text.h"

namespace diz::win32 {

HFONT MakeFormFont(int dpi) {
  LOGFONTW lf{};
  // A negative height asks for the character height without internal leading; 8 points at 96 dpi
  // give 8 * 96 / 72, rounded to 11.
  lf.lfHeight = -MulDiv(kMaindizForm.font_points, dpi, 72);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  const std::wstring face = Wide(kMaindizForm.font_name);
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

HICON MakeCloseGlyph(int side) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP color = CreateCompatibleBitmap(screen, side, side);
  HBITMAP mask = CreateBitmap(side, side, 1, 1, nullptr);
  const int inset = side / 6;
  const int width = std::max(1, side / 6);
  auto draw_cross = [&](HBITMAP target, COLORREF background, COLORREF ink) {
    const HGDIOBJ old_bitmap = SelectObject(dc, target);
    RECT all{0, 0, side, side};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    HPEN pen = CreatePen(PS_SOLID, width, ink);
    const HGDIOBJ old_pen = SelectObject(dc, pen);
    MoveToEx(dc, inset, inset, nullptr);
    LineTo(dc, side - inset, side - inset);
    // LineTo leaves out its end point, hence the uneven ends: with side 18 and inset 3 both
    // strokes run over columns 3 to 14.
    MoveToEx(dc, side - inset - 1, inset, nullptr);
    LineTo(dc, inset - 1, side - inset);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    SelectObject(dc, old_bitmap);
  };
  // Black around the cross matters: where the mask is white, the colour is XORed with the screen,
  // and black leaves it unchanged.
  draw_cross(color, RGB(0, 0, 0), RGB(0x80, 0, 0));
  draw_cross(mask, RGB(255, 255, 255), RGB(0, 0, 0));  // black: the glyph's pixels
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(color);
  DeleteObject(mask);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return icon;
}

}  // namespace diz::win32
