// Typing into the window's fields as the operator does, for the window tests and
// their helper program.
#pragma once

#include <QLineEdit>
#include <QTest>

namespace diz::testing_support {

// Replaces a field's text by typing, Cyrillic included.
inline void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
  for (QChar ch : text) {
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

}  // namespace diz::testing_support
