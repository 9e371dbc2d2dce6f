// The report's way out of the Windows window as a ReportOutputView
// (handlers/report_output.h, whose ReportOutput takes the menu's actions, the
// sheet, the file's writing and the failures' wording):
//
//   - the save dialog: GetSaveFileNameW with the kinds the presenter offers
//     (text: the view makes no PDF; "Microsoft Print to PDF" in the print
//     dialog makes one);
//   - the print dialog (PrintDlgExW), then the sheet through GDI on the
//     printer chosen, at its resolution and on its form (A4, Letter), laid out
//     by kSheetLayout: the margins from the paper's edges, the title in bold,
//     the heading, the gap, the body's lines wrapped at their blanks (on the
//     next page where they reach the footer's line), the footer on the last
//     line above the bottom margin of the last page, all in Arial (Windows'
//     font with Cyrillic; Wine puts a font of its own in its place);
//   - the clipboard: the lines as Unicode text (CF_UNICODETEXT) and the HTML
//     table as "HTML Format", which a word processor pastes as two columns.
//
//   ReportOutputDialogs view(main_window);   // main_window: an HWND that outlives the view
//   ReportOutput out(form, view);
//   out.Take(ReportAction::kPrint);          // the print dialog, then the page
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handlers/report_output.h"

namespace diz::win32 {

class ReportOutputDialogs : public ReportOutputView {
 public:
  // owner: the window the dialogs belong to (read when one is shown).
  explicit ReportOutputDialogs(const HWND& owner) : owner_(owner) {}
  ~ReportOutputDialogs();
  ReportOutputDialogs(const ReportOutputDialogs&) = delete;
  ReportOutputDialogs& operator=(const ReportOutputDialogs&) = delete;

  std::optional<std::string> AskSavePath(std::string_view title, std::string_view proposed_name,
                                         const std::vector<ReportFileKind>& kinds) override;
  // A dialog that could not be shown counts as chosen: Print then gives the
  // system's reason, which the error box shows.
  bool AskPrinter() override;
  std::optional<std::string> Print(const PrintedSheet& sheet) override;
  void PutOnClipboard(const std::string& text, const std::string& html) override;

 private:
  void DropPrinter();

  const HWND& owner_;
  HDC printer_ = nullptr;                      // chosen by AskPrinter, for Print
  std::optional<std::string> dialog_failure_;  // the print dialog's, for Print
};

}  // namespace diz::win32
