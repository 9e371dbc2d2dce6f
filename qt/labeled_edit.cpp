/*
 * Builds the edit with its buddy label and guards its text with a validator, which compares each
 * proposed text with the last one the edit held to find and cut what came in.
 */
#include "qt/labeled_edit.h"

#include <QValidator>
#include <algorithm>

#include "handlers/edit_rules.h"
#include "qt/qt_text.h"

namespace diz {

namespace {

// Lets every change in, with the part that came in cut at its first line break.
class FirstLineValidator : public QValidator {
 public:
  explicit FirstLineValidator(QLineEdit* edit) : QValidator(edit), before_(edit->text()) {
    // textChanged also fires for setText, unlike textEdited, so before_ follows changes made by
    // code too.
    connect(edit, &QLineEdit::textChanged, this, &FirstLineValidator::Remember);
  }

  State validate(QString& input, int& pos) const override {
    const EditText kept = KeepFirstLine(before_.toStdU16String(), input.toStdU16String(),
                                        static_cast<std::size_t>(std::max(pos, 0)));
    // A cut shortens the text, so differing lengths show that one was made; the cursor moves with
    // it, as pos may lie past the new end.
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

LabeledEdit::LabeledEdit(const FormControl& c, QWidget* parent)
    : QLineEdit(parent), label_(new QLabel(ToQt(c.text), parent)) {
  label_->setBuddy(this);
  setValidator(new FirstLineValidator(this));
  setGeometry(c.place.left, c.place.top, c.place.width, c.place.height);
  // Reads the parent's width, so the parent needs its size beforehand. Wrapping is turned on only
  // if LabelBox asks for a height.
  const Place box =
      kMaindizForm.LabelBox(c, parent->width(), label_->sizeHint().width(), [this](int width) {
        label_->setWordWrap(true);
        return label_->heightForWidth(width);
      });
  label_->setGeometry(box.left, box.top, box.width, box.height);
}

}  // namespace diz
