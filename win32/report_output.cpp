#include "win32/report_output.h"

// objbase.h first: commdlg.h declares PrintDlgExW only after it.
#include <objbase.h>
// clang-format off
#include <commdlg.h>
// clang-format on

#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include "handlers/report_menu.h"
#include "platform/file.h"
#include "report/messages.h"
#include "win32/win32_text.h"

namespace diz::win32 {

namespace {

// The page's layout, in printer's points (1/72 inch) and tenths of a millimetre.
constexpr int kMarginTenthsMm = 200;
constexpr int kCaptionPoints = 14;
constexpr int kTextPoints = 11;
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

// The page, on the printable area of the printer's form: margins from the
// paper's edges, the heading (the caption larger and bold), a blank line, the
// 19 lines, the footer on the last line above the bottom margin.
void DrawSheet(HDC dc, const ReportSheet& sheet) {
  const int left = MulDiv(kMarginTenthsMm, GetDeviceCaps(dc, LOGPIXELSX), 254) -
                   GetDeviceCaps(dc, PHYSICALOFFSETX);
  const int margin_y = MulDiv(kMarginTenthsMm, GetDeviceCaps(dc, LOGPIXELSY), 254);
  const int top = margin_y - GetDeviceCaps(dc, PHYSICALOFFSETY);
  const int bottom =
      GetDeviceCaps(dc, PHYSICALHEIGHT) - margin_y - GetDeviceCaps(dc, PHYSICALOFFSETY);
  const PrinterFont caption(dc, kCaptionPoints, FW_BOLD);
  const PrinterFont text(dc, kTextPoints, FW_NORMAL);
  int y = top;
  const auto line_height = [dc] {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
  };
  const auto print = [&](HFONT font, std::string_view cp1251) {
    SelectObject(dc, font);
    const std::wstring wide = Wide(cp1251);
    TextOutW(dc, left, y, wide.c_str(), static_cast<int>(wide.size()));
    y += line_height();
  };
  const HGDIOBJ old = SelectObject(dc, text.get());
  const std::vector<std::string> heading = SheetHeading(sheet);
  for (std::size_t i = 0; i < heading.size(); ++i) {
    print(i == 0 ? caption.get() : text.get(), heading[i]);
  }
  y += line_height();
  for (const std::string& line : sheet.lines) print(text.get(), line);
  y = bottom - line_height();
  print(text.get(), SheetFooter(sheet));
  SelectObject(dc, old);
}

// One document of one page on dc; the system's reason when a step failed,
// after which the document is dropped.
std::optional<std::string> PrintOn(HDC dc, const ReportSheet& sheet) {
  const std::wstring name = Wide(report_menu::kFileStem.view());
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = name.c_str();
  if (StartDocW(dc, &document) <= 0) return LastFailure();
  if (StartPage(dc) <= 0) {
    const std::string failure = LastFailure();
    AbortDoc(dc);
    return failure;
  }
  DrawSheet(dc, sheet);
  if (EndPage(dc) <= 0) {
    const std::string failure = LastFailure();
    AbortDoc(dc);
    return failure;
  }
  if (EndDoc(dc) <= 0) return LastFailure();
  return std::nullopt;
}

}  // namespace

LocalTime LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
}

bool PutOnClipboard(HWND owner, const ReportSheet& sheet) {
  const std::wstring text = Wide(ReportClipboardText(sheet.lines));
  const std::string html = WindowsHtmlFormat(ReportHtml(sheet));
  // Another program may hold the clipboard for a moment (a clipboard
  // manager reading what came before).
  bool open = false;
  for (int attempt = 0; attempt < 50 && !(open = OpenClipboard(owner)); ++attempt) Sleep(10);
  if (!open) return false;
  EmptyClipboard();
  const bool put =
      PutOnOpenClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t)) &&
      PutOnOpenClipboard(RegisterClipboardFormatW(L"HTML Format"), html.c_str(), html.size() + 1);
  CloseClipboard();
  return put;
}

std::optional<std::string> AskAndSave(HWND owner, const ReportSheet& sheet) {
  const std::wstring kind = Wide(kReportTextFile.name);
  const std::wstring pattern = L"*" + Wide(kReportTextFile.extension);
  const std::wstring filter = kind + L" (" + pattern + L")" + L'\0' + pattern + L'\0' + L'\0';
  const std::wstring title = Wide(kReportSaveTitle);
  const std::wstring extension = Wide(kReportTextFile.extension.substr(1));
  std::wstring path = Wide(ReportFileName(kReportTextFile.extension));
  path.resize(32768);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  path.resize(wcslen(path.c_str()));
  try {
    const std::string bytes = ReportText(sheet.lines);
    const std::string_view chunks[] = {bytes};
    os::ReplaceFile(os::win32::Utf8(path), chunks);
  } catch (const std::exception& e) {
    return Utf8ToCp1251(ErrorMessage(e));
  }
  return std::nullopt;
}

std::optional<std::string> AskAndPrint(HWND owner, const ReportSheet& sheet) {
  PRINTDLGEXW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE |
                 PD_USEDEVMODECOPIESANDCOLLATE;
  dialog.nCopies = 1;
  dialog.nStartPage = START_PAGE_GENERAL;
  const HRESULT shown = PrintDlgExW(&dialog);
  std::optional<std::string> failure;
  if (FAILED(shown)) {
    failure = Utf8ToCp1251(os::win32::SystemMessage(static_cast<unsigned long>(shown)));
  } else if (dialog.dwResultAction == PD_RESULT_PRINT) {
    failure = PrintOn(dialog.hDC, sheet);
  }
  if (dialog.hDC) DeleteDC(dialog.hDC);
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
  return failure;
}

}  // namespace diz::win32
