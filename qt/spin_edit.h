// An integer field with up and down buttons. Its rules (value, stepping,
// correction, accepted characters) are those of report/spin_rules.h:
//   - the value is ParseInt of the text, or the minimum;
//   - digits, "+", "-", the decimal separator (the one its window's regional
//     settings give, asked at every key) and control characters other than
//     Enter are typed; anything else is refused with a beep; a paste is taken
//     whole;
//   - the buttons and the Up/Down keys step by one within the limits;
//   - leaving the field with a value outside the limits puts the nearer limit;
//   - changed() follows every change of the text, and only a change;
//   - setMaximum() neither corrects the text nor signals;
//   - setValue() puts a number, brought within the limits, as the text;
//   - putText() sets the text as the program sets it: no changed();
//   - a screen reader sees a spin box with the value and the limits
//     (qt/accessible_spin_edit.h), and hears every change of the value.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <functional>

namespace diz {

class SpinEdit : public QLineEdit {
  Q_OBJECT

 public:
  // separator: the decimal separator of the regional settings in force.
  SpinEdit(int minimum, int maximum, std::function<char()> separator, QWidget* parent);

  int value() const;
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  void setMaximum(int maximum) { maximum_ = maximum; }

  // Puts value, brought within the limits, as the text, as typing it would:
  //   SpinEdit(1, 6, parent).setValue(9)  ->  text() == "6"
  void setValue(int value);

  // The text put as the program puts it, changed() not raised:
  //   spin.putText("7")  ->  text() == "7", no handler runs
  void putText(const QString& text);

  // Steps the value by delta (+1 or -1), as a button press does.
  void step(int delta);

  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 signals:
  void changed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void replaceText(const std::string& text);

  int minimum_;
  int maximum_;
  std::function<char()> separator_;
  bool quiet_ = false;  // changed() held back while the program sets the text
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace diz
