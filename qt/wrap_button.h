// A push button whose caption wraps onto a second line when it is too wide for
// the button, as "Нулевой расчет" does at 75 pixels.
#pragma once

#include <QPushButton>

namespace diz {

class WrapButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace diz
