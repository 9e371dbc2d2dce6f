// The report on its way out of the Windows window (the sheet's texts are the
// core's, report/report_sheet.h; the menu's, the dialog's and the failures'
// are handlers/report_menu.h's):
//
//   - on the clipboard: the lines as Unicode text (CF_UNICODETEXT) and as an
//     HTML table ("HTML Format"), which a word processor pastes as two columns;
//   - saved: the save dialog ("Сохранить отчет", "Отчет.txt", text files),
//     then the lines as UTF-8 text, CR LF after each;
//   - printed: the common print dialog (PrintDlgExW), then one page through
//     GDI on the printer chosen, in the printer's resolution and on its form
//     (A4, Letter): the heading, the 19 lines and the footer, in a font that
//     holds Cyrillic.
//
//   const ReportSheet sheet = SheetOf(report, kMaindizForm.caption, "DVI.Tex", LocalNow());
//   PutOnClipboard(window, sheet);
//   AskAndSave(window, sheet);      // nullopt: saved, or the dialog cancelled
//   AskAndPrint(window, sheet);     // "The handle is invalid": the printer failed
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "report/report_sheet.h"

namespace diz::win32 {

// The local clock now.
LocalTime LocalNow();

// The sheet's lines and table on the clipboard; false when the clipboard
// could not be had.
bool PutOnClipboard(HWND owner, const ReportSheet& sheet);

// The save dialog, then the lines written to the file chosen. The reason of
// a failed write (Windows-1251, "file: operation: reason"); nullopt when saved
// or when the dialog was cancelled.
std::optional<std::string> AskAndSave(HWND owner, const ReportSheet& sheet);

// The print dialog, then the page printed on the printer chosen. The system's
// reason of a failure (Windows-1251); nullopt when printed or when the dialog
// was cancelled.
std::optional<std::string> AskAndPrint(HWND owner, const ReportSheet& sheet);

}  // namespace diz::win32
