/*
 * Paints a report sheet on a paged device and carries it out of the window as PDF bytes, a print
 * job or clipboard data. PdfOf and Print both go through PaintSheet, so a saved page and a printed
 * one share the same layout and choice of paper. Printing takes two calls: AskPrinter keeps the
 * accepted printer in printer_, and Print takes it from there and uses it up. Sheet text arrives
 * in Windows-1251 and ToQt turns it into Unicode just before it is drawn.
 */
#include "qt/report_output.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <stdexcept>

#include "qt/file_dialog.h"
#include "qt/qt_text.h"

namespace diz {

namespace {

// A body line cut at its blanks into pieces no wider than room; a piece with
// no blank to cut at stays whole, however wide.
QStringList WrappedAtBlanks(const QString& line, const QFontMetricsF& metrics, qreal room) {
  QStringList pieces;
  QString rest = line;
  while (metrics.horizontalAdvance(rest) > room) {
    qsizetype cut = -1;  // the last blank before which the text fits
    // The search starts at 1, so a cut leaves a piece of at least one character and rest gets
    // shorter each round. If room holds "aa bb" but not "aa bb cc", the blanks at 2 and 5 both
    // fit, cut ends at 5 and "cc" starts the next piece.
    for (qsizetype at = rest.indexOf(QLatin1Char(' '), 1); at > 0;
         at = rest.indexOf(QLatin1Char(' '), at + 1)) {
      // The first blank is taken even when the text before it is too wide, so an overlong word
      // still ends at its own blank.
      if (cut > 0 && metrics.horizontalAdvance(rest.left(at)) > room) break;
      cut = at;
    }
    if (cut <= 0) break;
    pieces << rest.left(cut);
    while (cut < rest.size() && rest.at(cut) == QLatin1Char(' ')) ++cut;
    rest = rest.mid(cut);
  }
  // An empty line gives one empty piece and so keeps its height on the page; a line used up by the
  // last cut adds nothing.
  if (!rest.isEmpty() || pieces.isEmpty()) pieces << rest;
  return pieces;
}

// The sheet's font at a size in points; the title's bold.
QFont SheetFont(int points, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

}  // namespace

bool PaintSheet(QPagedPaintDevice& device, const PrintedSheet& sheet, const QLocale& regional) {
  const bool letter = regional.measurementSystem() == QLocale::ImperialUSSystem;
  const qreal margin = kSheetLayout.margin_mm;
  // The layout has to be set before the painter begins, because the first page starts with the
  // layout then in force.
  device.setPageLayout(QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                                   QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin),
                                   QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  // The painter's origin is the top-left corner inside the margins.
  const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiY());
  // A point is 1/72 inch: at 1200 dots per inch it is about 16.7 dots.
  const qreal dots_per_point = device.logicalDpiY() / 72.0;

  qreal y = 0;
  const auto write = [&](const QFont& font, const QString& text) {
    painter.setFont(font);
    // Measured for the device, not the screen, whose resolution would give other heights and
    // widths.
    const QFontMetricsF metrics(font, &device);
    // y is the top of the line, while drawText wants the baseline, hence the ascent.
    painter.drawText(QPointF(0, y + metrics.ascent()), text);
    y += metrics.lineSpacing();
  };
  const QFont title = SheetFont(kSheetLayout.title_points, true);
  const QFont heading = SheetFont(kSheetLayout.heading_points);
  const QFont body = SheetFont(kSheetLayout.body_points);
  bool gap_taken = false;
  for (const SheetRow& row : sheet.rows) {
    switch (row.role) {
      case SheetRole::kTitle:
        write(title, ToQt(row.text));
        break;
      case SheetRole::kHeading:
        write(heading, ToQt(row.text));
        break;
      case SheetRole::kBody:
        // The gap goes in once, before the first body row; a sheet without body rows has none.
        if (!gap_taken) y += kSheetLayout.gap_points * dots_per_point;
        gap_taken = true;
        for (const QString& piece :
             WrappedAtBlanks(ToQt(row.text), QFontMetricsF(body, &device), area.width())) {
          write(body, piece);
        }
        break;
    }
  }
  const QFont footer = SheetFont(kSheetLayout.footer_points);
  painter.setFont(footer);
  // Placed from the bottom of the printable area, whatever y has reached; the descent keeps the
  // letters' tails above the margin.
  painter.drawText(QPointF(0, area.height() - QFontMetricsF(footer, &device).descent()),
                   ToQt(sheet.footer));
  return painter.end();
}

std::optional<std::string> ReportOutputWidgets::AskSavePath(
    std::string_view title, std::string_view proposed_name,
    const std::vector<ReportFileKind>& kinds) {
  return AskFilePath(window_, FileDialogMode::kSave, title, proposed_name, kinds);
}

std::string ReportOutputWidgets::PdfOf(const PrintedSheet& sheet) {
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&pdf);
    writer.setTitle(ToQt(sheet.document_name));
    writer.setCreator(ToQt(sheet.document_name));
    // window_ is a QPointer and turns null once the window is destroyed; the default locale then
    // chooses the paper.
    if (!PaintSheet(writer, sheet, window_ ? window_->locale() : QLocale())) {
      throw std::runtime_error("the page could not be made");
    }
  }
  return pdf.data().toStdString();
}

bool ReportOutputWidgets::AskPrinter() {
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer_.get(), window_);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  if (window_) window_->window()->activateWindow();  // the window that asked, active again
  if (!chosen) printer_.reset();
  return chosen;
}

std::optional<std::string> ReportOutputWidgets::Print(const PrintedSheet& sheet) {
  if (!printer_) return std::string();
  // Moving the printer out makes each choice good for one job: another Print without a new
  // AskPrinter returns a string, which stands for failure, while nullopt means the page was
  // painted.
  const std::unique_ptr<QPrinter> printer = std::move(printer_);
  if (printer->docName().isEmpty()) printer->setDocName(ToQt(sheet.document_name));  // the job's
  if (PaintSheet(*printer, sheet, window_ ? window_->locale() : QLocale())) return std::nullopt;
  return std::string();
}

void ReportOutputWidgets::PutOnClipboard(const std::string& text, const std::string& html) {
  // Both forms travel in one object, so the receiving program picks the one it can use. The
  // clipboard takes ownership of it.
  auto* data = new QMimeData;
  data->setText(ToQt(text));
  data->setHtml(QString::fromStdString(html));
  QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace diz
