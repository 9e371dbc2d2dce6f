// The window from the keyboard alone: the operator's road by keys, Alt+C, the
// error box's focus, the catalogue's undo keys wherever the focus is not in a
// text field; and the window as Qt's accessibility shows it to a screen reader
// (the same interfaces that AT-SPI carries out of the process;
// tests/qt/atspi_test.py reads them there).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <cstring>
#include <functional>
#include <memory>

#include "catalogue/record.h"
#include "catalogue/run_catalogue.h"
#include "handlers/form_design.h"
#include "qt/maindiz.h"
#include "qt/qt_text.h"
#include "tests/qt/typing.h"

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace diz {
namespace {

using testing_support::Type;

class Keyboard : public testing::Test {
 protected:
  void SetUp() override { Open(); }

  // A fresh window on a fresh catalogue and run, shown and active.
  void Open() {
    form.reset();
    dvi = dvi_;
    run = std::make_unique<RunCatalogue>(dvi);
    form = std::make_unique<TmaindizForm>(*run);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->model() != nullptr; }, 5000));
  }

  // A key pressed and released where the focus is.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    }
  }

  QString Memo() const { return form->Memo1->toPlainText(); }

  std::unique_ptr<RunCatalogue> run;
  std::unique_ptr<TmaindizForm> form;
};

// The operator's road — slot 6, group 1, "Нулевой расчет", a new stroke,
// "Изменения" — taken with keys alone gives what the mouse gives: the same
// report, edits and stored slot.
TEST_F(Keyboard, TheRoadByKeysGivesTheMousesReport) {
  Type(form->SpinEdit1, QStringLiteral("6"));
  Type(form->grup_SE, QStringLiteral("1"));
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  Type(form->ss_LabeledEdit, QStringLiteral("212"));
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  const QString by_mouse = Memo();
  const tdvidiz slot_by_mouse = dvi.slot(6);
  ASSERT_TRUE(by_mouse.contains(QStringLiteral("Ход поршня(см) 212")));

  Open();
  ASSERT_EQ(QApplication::focusWidget(), form->Memo1);  // the first tab stop
  Key(Qt::Key_Tab, Qt::NoModifier, 9);                  // Close, six edits, "Изменения"
  ASSERT_EQ(QApplication::focusWidget(), form->SpinEdit1);
  Key(Qt::Key_Up, Qt::NoModifier, 5);
  EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("6"));
  Key(Qt::Key_Tab, Qt::NoModifier, 2);
  ASSERT_EQ(QApplication::focusWidget(), form->grup_SE);
  Key(Qt::Key_Up);
  Key(Qt::Key_Down);
  EXPECT_EQ(form->grup_SE->text(), QStringLiteral("1"));
  Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->Button1);
  Key(Qt::Key_Return);                  // "Нулевой расчет"
  Key(Qt::Key_Tab, Qt::NoModifier, 6);  // round to the stroke edit
  ASSERT_EQ(QApplication::focusWidget(), form->ss_LabeledEdit);
  EXPECT_TRUE(form->ss_LabeledEdit->hasSelectedText());  // typing replaces it
  Key(Qt::Key_2);
  Key(Qt::Key_1);
  Key(Qt::Key_2);
  Key(Qt::Key_Tab, Qt::NoModifier, 3);
  ASSERT_EQ(QApplication::focusWidget(), form->Button2);
  Key(Qt::Key_Space);  // "Изменения"

  EXPECT_EQ(Memo(), by_mouse);
  EXPECT_EQ(std::memcmp(&dvi.slot(6), &slot_by_mouse, sizeof(tdvidiz)), 0);
}

TEST_F(Keyboard, AltCCloses) {
  Key(Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 5000));
}

// The error box takes the focus and is read as an alert with its text; Enter
// closes it and the focus is back on the button pressed.
TEST_F(Keyboard, TheErrorBoxTakesAndGivesBackTheFocus) {
  Type(form->mat_LabeledEdit, QStringLiteral("abc"));
  Key(Qt::Key_Tab, Qt::NoModifier, 2);
  ASSERT_EQ(QApplication::focusWidget(), form->Button2);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([box] { return box->isAncestorOf(QApplication::focusWidget()); }, 5000));
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    const QString read = alert->text(QAccessible::Name) + alert->text(QAccessible::Description) +
                         alert->text(QAccessible::Value);
    EXPECT_TRUE(read.contains(QStringLiteral("'abc' is not a valid integer value.")))
        << read.toStdString();
    seen = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  Key(Qt::Key_Return);  // returns once the box is closed
  EXPECT_TRUE(seen);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(form->focusWidget(), form->Button2);
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return QApplication::focusWidget() == form->Button2; }, 5000));
}

// Every focusable control of the design under its screen reader's name, in
// the role of its kind; the choosers as spin boxes whose value set from
// outside moves the report, and Label3 as the group chooser's label.
TEST_F(Keyboard, AccessibilityNamesEveryControl) {
  for (const FormControl& c : kMaindizForm.controls) {
    if (c.tab_order == kNoTabStop) continue;
    SCOPED_TRACE(std::string(c.name));
    QAccessible::Role role = QAccessible::EditableText;
    if (c.kind == ControlKind::kButton || c.kind == ControlKind::kCloseButton) {
      role = QAccessible::Button;
    } else if (c.kind == ControlKind::kSpinEdit) {
      role = QAccessible::SpinBox;
    }
    QAccessibleInterface* a =
        QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(ToQt(c.name)));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name).trimmed(), ToQt(AccessibleName(c)).trimmed());
    EXPECT_EQ(a->role(), role);
    EXPECT_TRUE(a->state().focusable);
  }

  struct Chooser {
    SpinEdit* edit;
    int maximum;
    int set;          // through the value interface
    QString shown;    // the text it becomes
    int line;         // the report line that follows
    QString follows;  // its text
  };
  const Chooser choosers[] = {
      {form->SpinEdit1, 90, 6, QStringLiteral("6"), 2, QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ RND90")},
      {form->grup_SE, 6, 9, QStringLiteral("6"), 1, QStringLiteral("40 % Группа № 6")},
      {form->grup_SE, 6, 0, QStringLiteral("1"), 1, QStringLiteral("50 % Группа № 1")},
  };
  for (const Chooser& c : choosers) {
    SCOPED_TRACE(c.edit->objectName().toStdString());
    QAccessibleValueInterface* value =
        QAccessible::queryAccessibleInterface(c.edit)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 1);
    EXPECT_EQ(value->maximumValue().toInt(), c.maximum);
    value->setCurrentValue(c.set);
    EXPECT_EQ(c.edit->text(), c.shown);
    EXPECT_EQ(value->currentValue().toInt(), c.shown.toInt());
    EXPECT_EQ(Memo().split(QLatin1Char('\n')).at(c.line - 1), c.follows);
  }

  QAccessibleInterface* label = QAccessible::queryAccessibleInterface(form->Label3);
  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(form->grup_SE);
  bool labels_group = false;
  for (const auto& [other, relation] : label->relations(QAccessible::Labelled)) {
    labels_group |= other->object() == form->grup_SE;
  }
  EXPECT_TRUE(labels_group);
  bool labelled_by = false;
  for (const auto& [other, relation] : group->relations(QAccessible::Label)) {
    labelled_by |= other->object() == form->Label3;
  }
  EXPECT_TRUE(labelled_by);
}

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z take the catalogue's undo and redo where
// the focus is not in a text field: on Memo1 (whose own text undo they do not
// reach), the buttons and the list's rows, with the list open or not; an
// edit, a spin edit and the list's filter keep them for their own text.
TEST_F(Keyboard, TheUndoKeysGoWhereTheFocusIs) {
  enum Taken { kCatalogueUndo, kCatalogueRedo, kTextUndo, kNothing };
  struct Case {
    const char* where;
    std::function<QWidget*()> focus;
    bool typed_into;  // a character typed there first
    int key;
    Qt::KeyboardModifiers modifiers;
    Taken taken;
  };
  const auto memo = [this] { return form->Memo1; };
  const auto button = [this] { return form->Button2; };
  const auto filter = [this] {
    form->OpenCatalogueList();
    return form->catalogueList().filter();
  };
  const auto rows = [this] {
    form->OpenCatalogueList();
    return form->catalogueList().table();
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
  const Case cases[] = {
      {"Memo1, typed into", memo, true, Qt::Key_Z, ctrl, kCatalogueUndo},
      {"a button", button, false, Qt::Key_Z, ctrl, kCatalogueUndo},
      {"Memo1", memo, false, Qt::Key_Y, ctrl, kCatalogueRedo},
      {"a button", button, false, Qt::Key_Z, ctrl_shift, kCatalogueRedo},
      {"the list's rows", rows, false, Qt::Key_Z, ctrl, kCatalogueUndo},
      {"the list's rows", rows, false, Qt::Key_Y, ctrl, kCatalogueRedo},
      {"an edit", [this] { return form->ss_LabeledEdit; }, true, Qt::Key_Z, ctrl, kTextUndo},
      {"a spin edit", [this] { return form->grup_SE; }, true, Qt::Key_Z, ctrl, kTextUndo},
      {"the list's filter", filter, true, Qt::Key_Z, ctrl, kTextUndo},
      {"an edit", [this] { return form->nazv_LabeledEdit; }, false, Qt::Key_Y, ctrl, kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Open();
    Type(form->ss_LabeledEdit, QStringLiteral("170"));
    QTest::mouseClick(form->Button2, Qt::LeftButton);  // "Изменения": slot 1 stored
    ASSERT_EQ(dvi.slot(1).SS, 170);
    if (c.taken == kCatalogueRedo) form->catalogueList().presenter().Take(CatalogueAction::kUndo);
    const std::vector<int> undo = run->UndoSlots(), redo = run->RedoSlots();

    QWidget* focused = c.focus();
    focused->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor(
        [focused] { return QApplication::activeWindow() == focused->window(); }, 5000));
    focused->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focused);
    auto* edit = qobject_cast<QLineEdit*>(focused);
    const QString before = edit ? edit->text() : QString();
    if (c.typed_into) {
      if (edit) edit->selectAll();
      QTest::keyClick(focused, Qt::Key_3);
    }
    Key(c.key, c.modifiers);

    switch (c.taken) {
      case kCatalogueUndo:
        EXPECT_TRUE(run->UndoSlots().empty());
        EXPECT_EQ(dvi.slot(1).SS, 180);
        EXPECT_EQ(form->ss_LabeledEdit->text(), QStringLiteral("180"));  // the slot shown again
        break;
      case kCatalogueRedo:
        EXPECT_TRUE(run->RedoSlots().empty());
        EXPECT_EQ(dvi.slot(1).SS, 170);
        break;
      case kTextUndo:
      case kNothing:
        EXPECT_EQ(run->UndoSlots(), undo);
        EXPECT_EQ(run->RedoSlots(), redo);
        EXPECT_EQ(dvi.slot(1).SS, 170);
        EXPECT_EQ(edit->text(), before);
        break;
    }
  }
}

}  // namespace
}  // namespace diz
