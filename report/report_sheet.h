// The report on its way out of a window: printed or saved as a page, saved as
// text, put on the clipboard. Every front end takes these texts from here, so
// a report leaves each of them in the same words and bytes.
//
// The page (a printer's or a PDF's): the heading, the 19 lines, the footer.
// For slot 6 at group 1, printed at 15:24 on 15 December 2026 (texts
// Windows-1251, shown here as UTF-8):
//   SheetHeading(sheet) == {"Расчет времени судового дизеля",
//                           "Дата: 15.12.2026 15:24",
//                           "Каталог: DVI.Tex",
//                           "Двигатель № 6 в каталоге, группа нагрузки 1"}
//   SheetFooter(sheet)  == "Версия 1.0"
// As text, the 19 lines in UTF-8, each ended by CR LF, the same file on every
// system:
//   ReportText(report.lines) == "50 % Группа № 1\r\nНАЗВАНИЕ ДВИГАТЕЛЯ RND90\r\n \r\n..."
// On the clipboard, the same lines ended the same way (Windows-1251; each front
// end hands them on in its own Unicode):
//   ReportClipboardText(report.lines) == "50 % \xC3\xF0\xF3\xEF\xEF\xE0 \xB9 1\r\n..." ("50 %
//   Группа № 1")
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "report/report.h"

namespace diz {

// What a printed or saved page shows. Texts in Windows-1251.
struct ReportSheet {
  std::string caption;    // the window's caption
  LocalTime printed;      // when the page was made
  std::string catalogue;  // the catalogue's file name, without its folder
  int slot = 1;           // the slot and the group the report was computed for
  int group = 1;
  std::array<std::string, kReportLines> lines;
  std::array<std::string, kReportLines> values;  // each line's value (Report::values)
  std::string version;                           // the program's version
};

// The sheet of a report as computed, under the window's caption, printed at
// `at` from the catalogue file `catalogue` (its name is kept, its folder
// dropped), with this program's version.
ReportSheet SheetOf(const Report& report, std::string_view caption, std::string_view catalogue,
                    const LocalTime& at);

std::vector<std::string> SheetHeading(const ReportSheet& sheet);
std::string SheetFooter(const ReportSheet& sheet);

// The lines as a text file: UTF-8, each line ended by CR LF.
std::string ReportText(const std::array<std::string, kReportLines>& lines);

// The lines for the clipboard: Windows-1251, each line ended by CR LF.
std::string ReportClipboardText(const std::array<std::string, kReportLines>& lines);

// The sheet as an HTML fragment in UTF-8, for the clipboard, so that a word
// processor pastes a table: the heading's lines as paragraphs, then a table of
// 19 rows, each line's label in the first cell and its value in the second
// (the blank lines as empty rows); "<", ">", "&" and quotes escaped.
//   <p><b>Расчет времени судового дизеля</b></p><p>Дата: 15.12.2026 15:24</p>...
//   <table border="1" cellspacing="0" cellpadding="3">
//   <tr><td>50 % Группа №</td><td>1</td></tr>
//   <tr><td>НАЗВАНИЕ ДВИГАТЕЛЯ</td><td>RND90</td></tr>
//   <tr><td></td><td></td></tr> ...
std::string ReportHtml(const ReportSheet& sheet);

// A Windows-1251 text as HTML text (or an attribute's value) in UTF-8, its
// markup characters and quotes escaped: HtmlText("<b>\xB9 1") == "&lt;b&gt;№ 1".
std::string HtmlText(std::string_view cp1251);

// An HTML fragment as Windows' "HTML Format" clipboard data: the header that
// gives the byte offsets of the document and of the fragment, then the
// document that holds the fragment between its markers.
//   WindowsHtmlFormat("<p>x</p>") starts "Version:0.9\r\nStartHTML:0000000105\r\n..."
std::string WindowsHtmlFormat(std::string_view fragment);

}  // namespace diz
