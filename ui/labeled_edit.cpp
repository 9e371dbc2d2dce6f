#include "ui/labeled_edit.h"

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
  const int room = parentWidget() ? parentWidget()->width() - left : label_->sizeHint().width();
  const int natural = label_->sizeHint().width();
  label_->setWordWrap(natural > room);
  const int w = std::min(natural, std::max(room, width));
  const int h =
      std::max(kLabelHeight, label_->wordWrap() ? label_->heightForWidth(w) : kLabelHeight);
  label_->setGeometry(left, top - kLabelGap - h, w, h);
}

}  // namespace diz
