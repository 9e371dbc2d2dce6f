#include "qt/labeled_edit.h"

#include <QValidator>
#include <algorithm>

#include "handlers/edit_rules.h"

namespace diz {

namespace {
constexpr int kLabelHeight = 13;
constexpr int kLabelGap = 3;

// Lets every change in, with the part that came in cut at its first line break.
class FirstLineValidator : public QValidator {
 public:
  explicit FirstLineValidator(QLineEdit* edit) : QValidator(edit), before_(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this, &FirstLineValidator::Remember);
  }

  State validate(QString& input, int& pos) const override {
    const EditText kept = KeepFirstLine(before_.toStdU16String(), input.toStdU16String(),
                                        static_cast<std::size_t>(std::max(pos, 0)));
    if (kept.text.size() != static_cast<std::size_t>(input.size())) {
      input = QString::fromStdU16String(kept.text);
      pos = static_cast<int>(kept.cursor);
    }
    return Acceptable;
  }

 private:
  void Remember(const QString& text) { before_ = text; }
  QString before_;
};

}  // namespace

LabeledEdit::LabeledEdit(const QString& caption, QWidget* parent)
    : QLineEdit(parent), label_(new QLabel(caption, parent)) {
  label_->setBuddy(this);
  setValidator(new FirstLineValidator(this));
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
