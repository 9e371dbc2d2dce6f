/*
 * Draws a push button the usual way while its caption fits on one line, and otherwise has the
 * style draw the button without text and paints the wrapped caption over it.
 */
#include "qt/wrap_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace diz {

void WrapButton::paintEvent(QPaintEvent* event) {
  QStyleOptionButton option;
  initStyleOption(&option);
  if (fontMetrics().horizontalAdvance(option.text) + 8 <= width()) {
    QPushButton::paintEvent(event);
    return;
  }
  const QString caption = option.text;
  // Cleared in the option only; the button's own text is unchanged.
  option.text.clear();
  QStylePainter painter(this);
  painter.drawControl(QStyle::CE_PushButton, option);
  painter.drawItemText(rect().adjusted(2, 0, -2, 0),
                       Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(),
                       isEnabled(), caption, QPalette::ButtonText);
}

}  // namespace diz
