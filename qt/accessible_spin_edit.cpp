/*
 * Presents a SpinEdit to assistive tools as a spin box with a value. Qt calls SpinEditFactory for
 * an object, and the AccessibleSpinEdit it returns reads text, limits and state from the widget at
 * each call, keeping no copy. Clients reach the numeric methods through interface_cast.
 */
#include "qt/accessible_spin_edit.h"

#include <QAccessibleWidget>

#include "qt/spin_edit.h"

namespace diz {

namespace {

class AccessibleSpinEdit : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit AccessibleSpinEdit(SpinEdit* edit) : QAccessibleWidget(edit, QAccessible::SpinBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast is needed: the value interface is a second base at its own address, and a void
    // pointer carries no adjustment.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return edit()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !edit()->isReadOnly();
    s.readOnly = edit()->isReadOnly();
    return s;
  }

  QVariant currentValue() const override { return edit()->value(); }
  void setCurrentValue(const QVariant& value) override { edit()->setValue(value.toInt()); }
  QVariant maximumValue() const override { return edit()->maximum(); }
  QVariant minimumValue() const override { return edit()->minimum(); }
  QVariant minimumStepSize() const override { return 1; }

 private:
  SpinEdit* edit() const { return static_cast<SpinEdit*>(widget()); }
};

QAccessibleInterface* SpinEditFactory(const QString& class_name, QObject* object) {
  // Null leaves other classes to Qt's remaining factories; the matched name is what makes the
  // static_cast below valid.
  if (class_name != QLatin1String(SpinEdit::staticMetaObject.className())) return nullptr;
  return new AccessibleSpinEdit(static_cast<SpinEdit*>(object));
}

}  // namespace

void InstallAccessibleSpinEdits() {
  // The initialiser runs once per process, on the first call.
  static const bool installed = [] {
    QAccessible::installFactory(SpinEditFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace diz
