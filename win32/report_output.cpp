#include "win32/report_output.h"

// objbase.h first: commdlg.h declares PrintDlgExW only after it.
#include <objbase.h>
// clang-format off
#include <commdlg.h>
// clang-format on

#include <algorithm>
#include <cstring>

#include "report/report_sheet.h"
#include "win32/file_dialog.h"
#include "win32/win32_text.h"

namespace diz::win32 {

namespace {

constexpr wchar_t kPrintFace[] = L"Arial";  // Windows puts a like font where it lacks it

// Memory for the clipboard, holding bytes.
bool PutOnOpenClipboard(UINT format, const void* bytes, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return false;
  std::memcpy(GlobalLock(memory), bytes, size);
  GlobalUnlock(memory);
  if (SetClipboardData(format, memory)) return true;
  GlobalFree(memory);
  return false;
}

// The system's words for the last error of a call that failed, Windows-1251;
// empty when the system gave no code.
std::string LastFailure() {
  const DWORD code = GetLastError();
  return code == ERROR_SUCCESS ? std::string() : Utf8ToCp1251(os::win32::SystemMessage(code));
}

class PrinterFont {
 public:
  PrinterFont(HDC dc, int points, int weight)
      : font_(CreateFontW(-MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, weight,
                          FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                          kPrintFace)) {}
  ~PrinterFont() { DeleteObject(font_); }
  PrinterFont(const PrinterFont&) = delete;
  PrinterFont& operator=(const PrinterFont&) = delete;
  HFONT get() const { return font_; }

 private:
  HFONT font_;
};

// The sheet by kSheetLayout on the printable area of the printer's form, whose
// origin lies the physical offsets inside the paper's edges, on as many pages
// as its rows take: a row that would reach down to the footer's line begins
// the next page, and the footer stands on the last line above the bottom
// margin of the last. The system's reason when a page could not be begun.
std::optional<std::string> DrawSheet(HDC dc, const PrintedSheet& sheet) {
  const SheetLayout& layout = kSheetLayout;
  const auto margin = [dc](int axis) {
    return MulDiv(layout.margin_mm * 10, GetDeviceCaps(dc, axis), 254);
  };
  const int left = margin(LOGPIXELSX) - GetDeviceCaps(dc, PHYSICALOFFSETX);
  const int right =
      GetDeviceCaps(dc, PHYSICALWIDTH) - margin(LOGPIXELSX) - GetDeviceCaps(dc, PHYSICALOFFSETX);
  const int top = margin(LOGPIXELSY) - GetDeviceCaps(dc, PHYSICALOFFSETY);
  const int bottom =
      GetDeviceCaps(dc, PHYSICALHEIGHT) - margin(LOGPIXELSY) - GetDeviceCaps(dc, PHYSICALOFFSETY);
  const PrinterFont title(dc, layout.title_points, FW_BOLD);
  const PrinterFont heading(dc, layout.heading_points, FW_NORMAL);
  const PrinterFont body(dc, layout.body_points, FW_NORMAL);
  const PrinterFont footer(dc, layout.footer_points, FW_NORMAL);
  const HGDIOBJ old = SelectObject(dc, footer.get());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int footer_top = bottom - metrics.tmHeight;
  // A row from y down, wrapped at its blanks where it may wrap (on the next
  // page where it would reach the footer's line); y below it.
  int y = top;
  std::optional<std::string> failure;
  const auto draw = [&](const PrinterFont& font, std::string_view cp1251, bool wraps) {
    SelectObject(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    const std::wstring text = Wide(cp1251);
    const UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE);
    RECT box{left, y, right, y};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_CALCRECT);
    if (&font != &footer && box.bottom > footer_top && y > top && !failure) {
      if (EndPage(dc) <= 0 || StartPage(dc) <= 0) failure = LastFailure();
      SelectObject(dc, font.get());
      SetBkMode(dc, TRANSPARENT);
      OffsetRect(&box, 0, top - y);
    }
    box.right = std::max<LONG>(box.right, right);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_NOCLIP);
    y = box.bottom;
  };
  bool body_begun = false;
  for (const SheetRow& row : sheet.rows) {
    if (row.role == SheetRole::kBody && !body_begun) {
      body_begun = true;
      y += MulDiv(layout.gap_points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    }
    switch (row.role) {
      case SheetRole::kTitle:
        draw(title, row.text, false);
        break;
      case SheetRole::kHeading:
        draw(heading, row.text, false);
        break;
      case SheetRole::kBody:
        draw(body, row.text, true);
        break;
    }
  }
  y = footer_top;
  draw(footer, sheet.footer, false);
  SelectObject(dc, old);
  return failure;
}

// One document on dc; the system's reason when a step failed, after which the
// document is dropped.
std::optional<std::string> PrintOn(HDC dc, const PrintedSheet& sheet) {
  const std::wstring name = Wide(sheet.document_name);
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = name.c_str();
  if (StartDocW(dc, &document) <= 0) return LastFailure();
  std::optional<std::string> failure;
  if (StartPage(dc) <= 0 || (failure = DrawSheet(dc, sheet)) || EndPage(dc) <= 0) {
    if (!failure) failure = LastFailure();
    AbortDoc(dc);
    return failure;
  }
  if (EndDoc(dc) <= 0) return LastFailure();
  return std::nullopt;
}

}  // namespace

ReportOutputDialogs::~ReportOutputDialogs() {
  DropPrinter();
}

void ReportOutputDialogs::DropPrinter() {
  if (printer_) DeleteDC(printer_);
  printer_ = nullptr;
  dialog_failure_.reset();
}

std::optional<std::string> ReportOutputDialogs::AskSavePath(
    std::string_view title, std::string_view proposed_name,
    const std::vector<ReportFileKind>& kinds) {
  return AskFilePath(owner_, FileDialog::kSave, title, proposed_name, kinds);
}

bool ReportOutputDialogs::AskPrinter() {
  DropPrinter();
  PRINTDLGEXW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE |
                 PD_USEDEVMODECOPIESANDCOLLATE;
  dialog.nCopies = 1;
  dialog.nStartPage = START_PAGE_GENERAL;
  const HRESULT shown = PrintDlgExW(&dialog);
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
  if (FAILED(shown)) {
    if (dialog.hDC) DeleteDC(dialog.hDC);
    dialog_failure_ = Utf8ToCp1251(os::win32::SystemMessage(static_cast<unsigned long>(shown)));
    return true;
  }
  if (dialog.dwResultAction != PD_RESULT_PRINT) {
    if (dialog.hDC) DeleteDC(dialog.hDC);
    return false;
  }
  printer_ = dialog.hDC;
  return true;
}

std::optional<std::string> ReportOutputDialogs::Print(const PrintedSheet& sheet) {
  std::optional<std::string> failure = dialog_failure_;
  if (!failure) failure = printer_ ? PrintOn(printer_, sheet) : std::string();
  DropPrinter();
  return failure;
}

void ReportOutputDialogs::PutOnClipboard(const std::string& text, const std::string& html) {
  const std::wstring wide = Wide(text);
  const std::string format = WindowsHtmlFormat(html);
  // Another program may hold the clipboard for a moment (a clipboard
  // manager reading what came before).
  bool open = false;
  for (int attempt = 0; attempt < 50 && !(open = OpenClipboard(owner_)); ++attempt) Sleep(10);
  if (!open) return;
  EmptyClipboard();
  PutOnOpenClipboard(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  PutOnOpenClipboard(RegisterClipboardFormatW(L"HTML Format"), format.c_str(), format.size() + 1);
  CloseClipboard();
}

}  // namespace diz::win32
