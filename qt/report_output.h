// The report leaving the window: as a printed or PDF page, as UTF-8 text, and
// on the clipboard. One layout (PaintReportPage) serves the PDF file and the
// printer alike:
//
//   heading  the program's caption
//            "Дата: 15.12.2026 15:24"
//            "Каталог: /home/op/DVI.Tex"
//            "Ячейка: 6   Группа: 1"
//   body     the 19 report lines exactly as the memo shows them
//   footer   "Версия 1.0"
//
//   ReportPage page{caption, QDateTime::currentDateTime(), "/home/op/DVI.Tex", 6, 1, lines, "1.0"};
//   SaveReport("/tmp/r.pdf", page);   // a PDF page, A4 (Letter where the locale uses it)
//   SaveReport("/tmp/r.txt", page);   // the 19 lines, UTF-8, each ended by "\n"
#pragma once

#include <QDateTime>
#include <QPagedPaintDevice>
#include <QString>
#include <QStringList>

namespace diz {

struct ReportPage {
  QString caption;         // the window's caption
  QDateTime printed;       // when the page was made
  QString catalogue_file;  // the catalogue file's path
  int slot = 1;            // the engine's slot in the catalogue
  int group = 1;           // the load group
  QStringList lines;       // the report, one line each
  QString version;         // the program's version
};

// The heading's lines, as the page shows them.
QStringList ReportHeading(const ReportPage& page);

// Sets the device's page to the locale's paper (Letter for the US measurement
// system, A4 otherwise) and paints the page on it. False when the device
// could not be painted on (a file that could not be opened).
bool PaintReportPage(QPagedPaintDevice& device, const ReportPage& page);

// Writes the page to path: a PDF for a name ending in ".pdf" (any case), else
// the lines as UTF-8 text. False when the file could not be written.
bool SaveReport(const QString& path, const ReportPage& page);

// The lines as the platform ends lines ("\r\n" on Windows, "\n" elsewhere),
// the last one ended too, as the clipboard receives them.
QString ReportClipboardText(const QStringList& lines);

}  // namespace diz
