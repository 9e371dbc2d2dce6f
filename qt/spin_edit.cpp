/*
 * A line edit holding an integer, with two buttons laid over its right end. Buttons, arrow keys,
 * setValue and the correction on leaving all end in replaceText, whose setText raises textChanged
 * and through it changed(). putText takes its own way, with quiet_ set, so that changed() stays
 * silent.
 */
#include "qt/spin_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <string>
#include <utility>

#include "handlers/spin_rules.h"
#include "qt/accessible_spin_edit.h"
#include "qt/qt_text.h"

namespace diz {

namespace {
constexpr int kButtonWidth = 13;
}  // namespace

SpinEdit::SpinEdit(int minimum, int maximum, std::function<char()> separator, QWidget* parent)
    : QLineEdit(parent),
      minimum_(minimum),
      maximum_(maximum),
      separator_(std::move(separator)),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    // A click must not take the focus from the field, or focusOutEvent would correct the text
    // before the step.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setCursor(Qt::ArrowCursor);
  }
  setTextMargins(0, 0, kButtonWidth, 0);
  connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!quiet_) emit changed();
  });
  InstallAccessibleSpinEdits();
  // This does not look at quiet_, so a screen reader also hears the values that putText sets.
  connect(this, &QLineEdit::textChanged, this, [this] {
    QAccessibleValueChangeEvent event(this, value());
    QAccessible::updateAccessibility(&event);
  });
}

int SpinEdit::value() const {
  return SpinValue(FromQt(text()), minimum_);
}

void SpinEdit::setValue(int value) {
  // setMaximum can leave the maximum below the minimum, and std::clamp is undefined for such
  // limits. With 1 and 0 the range becomes 1 to 1 and the minimum wins.
  replaceText(std::to_string(std::clamp(value, minimum_, std::max(minimum_, maximum_))));
}

void SpinEdit::putText(const QString& text) {
  quiet_ = true;
  setText(text);
  quiet_ = false;
}

void SpinEdit::step(int delta) {
  replaceText(SpinStep(FromQt(text()), delta, minimum_, maximum_));
}

void SpinEdit::replaceText(const std::string& text) {
  const QString next = ToQt(text);
  // Setting an equal text would still move the cursor and clear the undo history.
  if (next != this->text()) setText(next);
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    step(event->key() == Qt::Key_Up ? +1 : -1);
    event->accept();
    return;
  }
  // With Ctrl or Alt a key is a command (Ctrl+Z, Ctrl+V), whatever text it carries.
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  const QString typed = event->text();
  if (!typed.isEmpty() && !command) {
    // Whole code points are checked, so a surrogate pair counts as one character; one refused
    // character drops the whole key.
    for (char32_t c : typed.toUcs4()) {
      if (!SpinAccepts(c, separator_())) {
        QApplication::beep();
        event->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  // Corrected before the base class runs, since that may emit editingFinished, whose handlers
  // should read the corrected text.
  if (auto corrected = SpinCorrection(FromQt(text()), minimum_, maximum_)) replaceText(*corrected);
  QLineEdit::focusOutEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  const int half = height() / 2;
  up_->setGeometry(width() - kButtonWidth, 0, kButtonWidth, half);
  // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
  down_->setGeometry(width() - kButtonWidth, half, kButtonWidth, height() - half);
}

}  // namespace diz
