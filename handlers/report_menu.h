// The ways the report on screen leaves a window, as every front end offers
// them: the entries of the report's context menu with their keys, the save
// dialog's title, file name and kinds, and the texts of a way out that failed.
// Texts in Windows-1251.
//
//   kReportMenu[1].text == "Сохранить отчет…"   kReportMenu[1].ctrl_key == 'S'   (Ctrl+S)
//   kReportMenu[3].text == "Как рассчитано…"    kReportMenu[3].function_key == 1 (F1)
//   ReportMenuEntryOf(ReportAction::kPrint).text == "Печать…"
//   ReportFileName(".txt") == "Отчет.txt"
//   ReportNotSaved("/tmp/r.txt: open: Permission denied")
//       == "Не удалось записать отчет: /tmp/r.txt: open: Permission denied"
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/cp1251_literal.h"

namespace diz {

enum class ReportAction {
  kCopy,     // the report's lines onto the clipboard
  kSave,     // a file chosen in the save dialog: a PDF page or the lines as text
  kPrint,    // a printer chosen in the print dialog
  kExplain,  // how every value was computed, in a window of its own
};

struct ReportMenuEntry {
  ReportAction action;
  std::string_view text;
  char ctrl_key;         // with Ctrl anywhere in the window ('S': Ctrl+S); 0 for none
  int function_key = 0;  // alone anywhere in the window (1: F1); 0 for none
};

namespace report_menu {
inline constexpr Cp1251Literal kCopy = "Копировать отчет";
inline constexpr Cp1251Literal kSave = "Сохранить отчет…";
inline constexpr Cp1251Literal kPrint = "Печать…";
inline constexpr Cp1251Literal kSaveTitle = "Сохранить отчет";
inline constexpr Cp1251Literal kFileStem = "Отчет";
inline constexpr Cp1251Literal kPdfKind = "PDF";
inline constexpr Cp1251Literal kTextKind = "Текст";
inline constexpr Cp1251Literal kNotSaved = "Не удалось записать отчет";
inline constexpr Cp1251Literal kNotPrinted = "Не удалось напечатать отчет";
inline constexpr Cp1251Literal kExplain = "Как рассчитано…";
inline constexpr Cp1251Literal kCopyAll = "Копировать все";
inline constexpr Cp1251Literal kSaveAs = "Сохранить…";
inline constexpr Cp1251Literal kExplanationStem = "Как рассчитано";
}  // namespace report_menu

// Below the edit's own entries (copy, select all), in this order.
inline constexpr std::array<ReportMenuEntry, 4> kReportMenu = {{
    {ReportAction::kCopy, report_menu::kCopy.view(), 0},
    {ReportAction::kSave, report_menu::kSave.view(), 'S'},
    {ReportAction::kPrint, report_menu::kPrint.view(), 'P'},
    {ReportAction::kExplain, report_menu::kExplain.view(), 0, 1},
}};

// The explanation window's menu (below its text's own copy and select all),
// its keys there: the same ways out for the explanation.
inline constexpr std::array<ReportMenuEntry, 3> kExplanationMenu = {{
    {ReportAction::kCopy, report_menu::kCopyAll.view(), 0},
    {ReportAction::kSave, report_menu::kSaveAs.view(), 'S'},
    {ReportAction::kPrint, report_menu::kPrint.view(), 'P'},
}};

constexpr const ReportMenuEntry& ReportMenuEntryOf(ReportAction action) {
  return kReportMenu[static_cast<std::size_t>(action)];
}

// The save dialog: its title, the kinds of file it offers (a PDF page, the
// lines as UTF-8 text, by the name's ending) and the name it proposes.
inline constexpr std::string_view kReportSaveTitle = report_menu::kSaveTitle.view();
struct ReportFileKind {
  std::string_view name;       // "PDF"
  std::string_view extension;  // ".pdf"
};
inline constexpr ReportFileKind kReportPdf = {report_menu::kPdfKind.view(), ".pdf"};
inline constexpr ReportFileKind kReportTextFile = {report_menu::kTextKind.view(), ".txt"};
std::string ReportFileName(std::string_view extension);
// The name proposed for the explanation: ExplanationFileName(".txt") == "Как рассчитано.txt".
std::string ExplanationFileName(std::string_view extension);

// Whether a chosen file's name asks for a PDF page: it ends in ".pdf", any case.
bool WantsPdf(std::string_view path);

// What the error box says of a report not saved or not printed; detail is
// the reason (an IoError's "file: operation: reason"), or empty.
std::string ReportNotSaved(std::string_view detail);
std::string ReportNotPrinted(std::string_view detail = {});

}  // namespace diz
