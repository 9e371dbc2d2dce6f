#include "qt/report_output.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

#include "handlers/report_menu.h"
#include "qt/qt_text.h"

namespace diz {

bool PaintReportSheet(QPagedPaintDevice& device, const ReportSheet& sheet) {
  const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
  device.setPageLayout(QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                                   QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                   QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  // The painter's origin is the top-left corner inside the margins.
  const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiY());
  // Sizes in points, whatever the device's resolution.
  const qreal dots_per_point = device.logicalDpiY() / 72.0;
  QFont body(QStringLiteral("DejaVu Sans"));
  body.setStyleHint(QFont::SansSerif);
  body.setPointSizeF(11);
  QFont heading = body;
  heading.setPointSizeF(13);
  heading.setBold(true);
  QFont small = body;
  small.setPointSizeF(9);

  qreal y = 0;
  auto write = [&](const QFont& font, const std::string& text) {
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    painter.drawText(QPointF(0, y + metrics.ascent()), ToQt(text));
    y += metrics.lineSpacing();
  };
  const std::vector<std::string> head = SheetHeading(sheet);
  write(heading, head.front());
  for (std::size_t i = 1; i < head.size(); ++i) write(small, head[i]);
  y += 12 * dots_per_point;
  for (const std::string& line : sheet.lines) write(body, line);

  painter.setFont(small);
  const QFontMetricsF metrics(small, &device);
  painter.drawText(QPointF(0, area.height() - metrics.descent()), ToQt(SheetFooter(sheet)));
  return painter.end();
}

std::string ReportFileBytes(const QString& path, const ReportSheet& sheet) {
  if (!WantsPdf(path.toStdString())) return ReportText(sheet.lines);
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&pdf);
    writer.setTitle(ToQt(sheet.caption));
    writer.setCreator(ToQt(sheet.caption));
    if (!PaintReportSheet(writer, sheet)) throw std::runtime_error("the page could not be made");
  }
  return pdf.data().toStdString();
}

std::unique_ptr<QMimeData> ReportMimeData(const ReportSheet& sheet) {
  auto data = std::make_unique<QMimeData>();
  data->setText(ToQt(ReportClipboardText(sheet.lines)));
  data->setHtml(QString::fromStdString(ReportHtml(sheet)));
  return data;
}

}  // namespace diz
