// A one-line edit with its label above it, placed by the design's one rule of
// a labelled edit's label (FormDesign::LabelBox: left edges aligned, the gap
// above the edit, one line high, wrapping and growing upwards when its text is
// wider than the room). It never holds a line break: a pasted or dropped text
// keeps its first line (handlers/edit_rules.h).
//
//   auto* edit = new LabeledEdit(kMaindizForm.Control("ss_LabeledEdit"), window);
//   edit->geometry()          == QRect(608, 144, 121, 21)
//   edit->label()->geometry() == QRect(608, 128, <its text's width>, 13)
#pragma once

#include <QLabel>
#include <QLineEdit>

#include "handlers/form_design.h"

namespace diz {

class LabeledEdit : public QLineEdit {
  Q_OBJECT

 public:
  // The edit of the design's control c, at its place in parent, its label above it.
  LabeledEdit(const FormControl& c, QWidget* parent);

  QLabel* label() const { return label_; }

 private:
  QLabel* label_;
};

}  // namespace diz
