// What a screen reader meets in a SpinEdit: a spin box (not a plain text
// field) with its name, its value as text and number, and its limits, through
// Qt's accessibility (AT-SPI on Linux). Setting the value through it acts as
// typing that number: the field's text changes and SpinEdit::changed follows.
//
//   SpinEdit group(1, 6, parent);  group.setText("3");
//   QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&group);
//   a->role() == QAccessible::SpinBox
//   a->valueInterface()->currentValue() == 3   (minimumValue() 1, maximumValue() 6)
//   a->valueInterface()->setCurrentValue(9);   // group.text() == "6"
#pragma once

namespace diz {

// Makes Qt build the interface above for every SpinEdit; repeated calls do
// nothing more. SpinEdit's constructor calls it.
void InstallAccessibleSpinEdits();

}  // namespace diz
