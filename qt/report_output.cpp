#include "qt/report_output.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace diz {

QStringList ReportHeading(const ReportPage& page) {
  return {page.caption,
          QStringLiteral("Дата: ") + page.printed.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
          QStringLiteral("Каталог: ") + page.catalogue_file,
          QStringLiteral("Ячейка: %1   Группа: %2").arg(page.slot).arg(page.group)};
}

bool PaintReportPage(QPagedPaintDevice& device, const ReportPage& page) {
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
  auto write = [&](const QFont& font, const QString& text) {
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    painter.drawText(QPointF(0, y + metrics.ascent()), text);
    y += metrics.lineSpacing();
  };
  const QStringList head = ReportHeading(page);
  write(heading, head.front());
  for (qsizetype i = 1; i < head.size(); ++i) write(small, head[i]);
  y += 12 * dots_per_point;
  for (const QString& line : page.lines) write(body, line);

  painter.setFont(small);
  const QFontMetricsF metrics(small, &device);
  painter.drawText(QPointF(0, area.height() - metrics.descent()),
                   QStringLiteral("Версия ") + page.version);
  return painter.end();
}

bool SaveReport(const QString& path, const ReportPage& page) {
  if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
    QPdfWriter writer(path);
    writer.setTitle(page.caption);
    writer.setCreator(page.caption);
    return PaintReportPage(writer, page);
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray text = (page.lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
  return file.write(text) == text.size() && file.flush();
}

QString ReportClipboardText(const QStringList& lines) {
#ifdef Q_OS_WIN
  const QString end = QStringLiteral("\r\n");
#else
  const QString end = QStringLiteral("\n");
#endif
  QString text;
  for (const QString& line : lines) text += line + end;
  return text;
}

}  // namespace diz
