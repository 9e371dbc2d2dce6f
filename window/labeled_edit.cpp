#include "window/labeled_edit.h"

#include <algorithm>

namespace diz {

namespace {
constexpr int kLabelHeight = 13;
constexpr int kLabelGap = 3;
}  // namespace

LabeledEdit::LabeledEdit(const QString& caption, QWidget* parent)
    : QLineEdit(parent), label_(new QLabel(caption, parent)) {
  label_->setBuddy(this);
}

void LabeledEdit::place(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
  // The caption keeps its natural width; where that runs past the window's
  // right edge it wraps and grows upwards, its bottom staying 3 pixels above the edit.
  const int natural = label_->sizeHint().width();
  const int room = std::max(parentWidget()->width() - left, width);
  const bool wrap = natural > room;
  label_->setWordWrap(wrap);
  const int w = std::min(natural, room);
  const int h = wrap ? std::max(kLabelHeight, label_->heightForWidth(w)) : kLabelHeight;
  label_->setGeometry(left, top - kLabelGap - h, w, h);
}

}  // namespace diz
