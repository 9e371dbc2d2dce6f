// A one-line edit with its caption above it: left edges aligned, 3 pixels
// between the caption's bottom and the edit's top, caption 13 pixels high.
// It never holds a line break: a pasted or dropped text keeps its first line
// (report/edit_rules.h).
#pragma once

#include <QLabel>
#include <QLineEdit>

namespace diz {

class LabeledEdit : public QLineEdit {
  Q_OBJECT

 public:
  LabeledEdit(const QString& caption, QWidget* parent);

  // Places the edit at left, top (parent coordinates) and its caption above it.
  void place(int left, int top, int width, int height);

  QLabel* label() const { return label_; }

 private:
  QLabel* label_;
};

}  // namespace diz
