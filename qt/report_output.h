// The report's sheet (report/report_sheet.h) leaving the Qt window: painted on
// a printer's or a PDF's page, as the bytes of a saved file, as the
// clipboard's data. The texts are the core's; this file only lays them out.
//
// The page: the heading (SheetHeading), a gap, the 19 lines exactly as the
// memo shows them, the footer (SheetFooter) at the page's foot; A4, Letter
// where the locale measures in inches.
//
//   ReportSheet sheet = SheetOf(report, kMaindizForm.caption, "DVI.Tex", now);
//   PaintReportSheet(printer, sheet);         // the page, on the chosen printer
//   ReportFileBytes("/tmp/r.PDF", sheet)      // a PDF of that page ("%PDF-1.4...")
//   ReportFileBytes("/tmp/r.txt", sheet)      // ReportText(sheet.lines): UTF-8, CR LF
//   ReportMimeData(sheet)->text()             // ReportClipboardText(sheet.lines)
//   ReportMimeData(sheet)->html()             // ReportHtml(sheet): a table of two columns
#pragma once

#include <QMimeData>
#include <QPagedPaintDevice>
#include <QString>
#include <memory>
#include <string>

#include "report/report_sheet.h"

namespace diz {

// Sets the device's page to the locale's paper and paints the sheet on it.
// False when the device could not be painted on.
bool PaintReportSheet(QPagedPaintDevice& device, const ReportSheet& sheet);

// The bytes of the file path names (WantsPdf: a PDF page, else the text).
// Throws std::runtime_error when the page could not be painted.
std::string ReportFileBytes(const QString& path, const ReportSheet& sheet);

// What "Копировать отчет" puts on the clipboard: the text and the HTML table.
std::unique_ptr<QMimeData> ReportMimeData(const ReportSheet& sheet);

}  // namespace diz
