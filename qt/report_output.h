// The report's way out of the Qt window (handlers/report_output.h) with Qt's
// own dialogs, painter and clipboard: the save dialog offers the kinds the
// presenter names, a PDF page comes from QPdfWriter, the print dialog chooses
// a QPrinter, and "Копировать отчет" fills the clipboard with the text and the
// HTML table. What leaves, when, under which name, and what a failure says is
// the presenter's; this file only shows and paints.
//
// The page follows the core's one layout (kSheetLayout): the margins on every
// side, the title bold, the heading's other lines, the gap, the body's lines
// wrapping at their blanks, the footer on the last line above the bottom
// margin; A4, or Letter where the regional settings measure in inches.
//
//   ReportOutputWidgets view(window);    // window: the dialogs' parent
//   ReportOutput out(form, view);
//   out.Take(ReportAction::kSave);       // QFileDialog "Сохранить отчет", "PDF (*.pdf)"
//                                        // and "Текст (*.txt)", "Отчет.pdf" proposed
//   PaintSheet(printer, SheetToPrint(*out.ShownSheet()), QLocale())   // the page
#pragma once

#include <QLocale>
#include <QPagedPaintDevice>
#include <QPointer>
#include <QPrinter>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "handlers/report_output.h"

namespace diz {

// Sets the device's page to the regional settings' paper (A4, Letter where
// they measure in inches) and the layout's margins, and paints the sheet on
// it. False when the device could not be painted on.
bool PaintSheet(QPagedPaintDevice& device, const PrintedSheet& sheet, const QLocale& regional);

class ReportOutputWidgets : public ReportOutputView {
 public:
  // window: the parent of the dialogs, whose regional settings choose the paper.
  explicit ReportOutputWidgets(QWidget* window) : window_(window) {}
  virtual ~ReportOutputWidgets() = default;

  std::optional<std::string> AskSavePath(std::string_view title, std::string_view proposed_name,
                                         const std::vector<ReportFileKind>& kinds) override;
  bool MakesPdf() const override { return true; }
  std::string PdfOf(const PrintedSheet& sheet) override;
  bool AskPrinter() override;
  std::optional<std::string> Print(const PrintedSheet& sheet) override;
  void PutOnClipboard(const std::string& text, const std::string& html) override;

 private:
  QPointer<QWidget> window_;
  std::unique_ptr<QPrinter> printer_;  // the one the print dialog chose
};

}  // namespace diz
