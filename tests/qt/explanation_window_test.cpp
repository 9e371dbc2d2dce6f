// The explanation's window ("Как рассчитано") as Qt's widgets make it: made at
// its first opening, beside the calculator where the screen has room, its
// caption and its text's name the presenter's title, the focus in its text;
// following the report while open, at the place it was scrolled to, and left
// closed by a change while closed; Escape, its frame and the calculator's
// closing close it, the focus going back where it was; its menu (the text's
// own Copy and Select all, then the explanation's entries with their keys'
// names); its text selected and copied by the keys; F4 opening the list from
// it; the save dialog of Ctrl+S over it; and the window as a screen reader
// reads it in the process (tests/qt/atspi_test.py reads it over AT-SPI). What
// its entries and keys take out is the replay's (tests/replay/cases.txt,
// window_replay).
//
// The offscreen platform's one screen is made 1920 by 1080 (its
// configuration file), so that there is room beside the calculator.
#include "qt/explanation_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <fstream>

#include "handlers/report_menu.h"
#include "tests/qt/shown_window.h"

namespace diz {
namespace {

using testing_support::Type;

class Explaining : public testing_support::ShownWindow {
 protected:
  void SetUp() override {
    ShownWindow::SetUp();
    Activate(form.get());
  }

  static void Activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
  }

  ExplanationWindow& view() { return form->explanationWindow(); }
  QString Text() { return view().text()->toPlainText(); }

  // F1 where the calculator's focus is; true once the explanation is open and
  // active.
  bool PressF1() {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : form.get(), Qt::Key_F1);
    return view().window() &&
           QTest::qWaitFor([this] { return QApplication::activeWindow() == view().window(); });
  }

  // The popup a context menu event from the keyboard opens on text.
  static QMenu* MenuOf(QPlainTextEdit* text) {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            text->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(text->viewport(), &event);
    QMenu* menu = nullptr;
    return QTest::qWaitFor(
               [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
               5000)
               ? menu
               : nullptr;
  }

  // An entry's text without its accelerator's "&" and its keys' names.
  static QString Plain(const QAction* action) {
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  }
};

// F1 makes the window at its first opening, beside the calculator (to its
// right, at its top, not over it), captioned and named with the title, its
// text read-only, holding the report's lines, with the focus; the report's
// menu entry opens that same window again.
TEST_F(Explaining, OpensBesideTheCalculatorWithTheTitleAndTheFocus) {
  EXPECT_EQ(view().window(), nullptr) << "made before its first opening";
  form->Button2->setFocus();
  ASSERT_TRUE(PressF1());
  QWidget* window = view().window();
  const QString title =
      QStringLiteral("Как рассчитано: двигатель № 1 в каталоге, группа нагрузки 1");
  EXPECT_EQ(window->windowTitle(), title);
  EXPECT_EQ(view().text()->accessibleName(), title);
  EXPECT_EQ(QApplication::focusWidget(), view().text());
  EXPECT_TRUE(view().text()->isReadOnly());
  const QRect calculator = form->frameGeometry();
  EXPECT_EQ(window->frameGeometry().left(), calculator.right() + 1);
  EXPECT_EQ(window->frameGeometry().top(), calculator.top());
  EXPECT_FALSE(window->frameGeometry().intersects(calculator));
  EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
  const QStringList lines = Text().split(QLatin1Char('\n'));
  for (const QString& line : Lines()) {
    if (!line.trimmed().isEmpty()) {
      EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    }
  }

  form->explanation().Close();
  Activate(form.get());
  QMenu* menu = MenuOf(form->Memo1);
  ASSERT_NE(menu, nullptr);
  QAction* explain = menu->actions().back();
  EXPECT_EQ(explain->text(), ToQt(ReportMenuEntryOf(ReportAction::kExplain).text));
  explain->trigger();
  menu->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
  EXPECT_EQ(view().window(), window) << "a second window made";
}

// While open, it shows each handler's run: a slot chosen, its caption and
// text, the place it was scrolled to kept; a failed "Изменения", the steps up
// to the failing one. Closed, a run leaves it closed.
TEST_F(Explaining, FollowsTheReportWhileOpen) {
  ASSERT_TRUE(PressF1());
  QScrollBar* scroll = view().text()->verticalScrollBar();
  ASSERT_GT(scroll->maximum(), 40) << "the explanation fits without scrolling";
  scroll->setValue(30);

  Type(form->SpinEdit1, QStringLiteral("6"));
  EXPECT_EQ(view().window()->windowTitle(),
            QStringLiteral("Как рассчитано: двигатель № 6 в каталоге, группа нагрузки 1"));
  EXPECT_TRUE(Text().split(QLatin1Char('\n')).contains(QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ RND90")));
  // Where it was: the scroll bar counts wrapped lines, of which the new text
  // may have one more or less above.
  EXPECT_NEAR(scroll->value(), 30, 1);

  Type(form->nn_LabeledEdit, QStringLiteral("0"));
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Text().contains(
      QStringLiteral("Ошибка на шаге «крутящий момент»: Floating point division by zero.")));
  EXPECT_TRUE(view().isOpen());

  QTest::keyClick(view().text(), Qt::Key_Escape);
  Type(form->SpinEdit1, QStringLiteral("7"));
  EXPECT_FALSE(view().isOpen());
}

// Escape and the frame's close button close it, the focus back on the
// calculator's control that had it; F1 opens it again; it closes with the
// calculator.
TEST_F(Explaining, EscapeTheFrameAndTheCalculatorCloseIt) {
  for (const char* how : {"Escape", "its frame"}) {
    SCOPED_TRACE(how);
    form->Button1->setFocus();
    ASSERT_TRUE(PressF1());
    if (std::string(how) == "Escape") {
      QTest::keyClick(view().text(), Qt::Key_Escape);
    } else {
      view().window()->close();
    }
    EXPECT_FALSE(view().window()->isVisible());
    EXPECT_FALSE(form->explanation().IsOpen());
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);
  }
  ASSERT_TRUE(PressF1());
  form->close();
  EXPECT_FALSE(view().window()->isVisible());
  EXPECT_FALSE(form->explanation().IsOpen());
}

// Its menu: the text's own Copy and Select all, then the explanation's
// entries in the core's order, the Ctrl keys' names beside theirs. The text
// is selected and copied by the keys too.
TEST_F(Explaining, ItsTextIsSelectedAndCopiedByItsMenuAndTheKeys) {
  ASSERT_TRUE(PressF1());
  QMenu* menu = MenuOf(view().text());
  ASSERT_NE(menu, nullptr);
  QList<QAction*> actions = menu->actions();
  actions.removeIf([](const QAction* a) { return a->isSeparator(); });
  ASSERT_EQ(actions.size(), 2 + static_cast<qsizetype>(kExplanationMenu.size()));
  EXPECT_EQ(Plain(actions[0]), QStringLiteral("Copy"));
  EXPECT_EQ(Plain(actions[1]), QStringLiteral("Select All"));
  for (std::size_t i = 0; i < kExplanationMenu.size(); ++i) {
    const ReportMenuEntry& entry = kExplanationMenu[i];
    EXPECT_EQ(actions[2 + static_cast<qsizetype>(i)]->text(), ToQt(entry.text));
    EXPECT_EQ(actions[2 + static_cast<qsizetype>(i)]->shortcut(),
              entry.ctrl_key ? QKeySequence(Qt::CTRL | static_cast<Qt::Key>(entry.ctrl_key))
                             : QKeySequence());
  }
  EXPECT_FALSE(actions[0]->isEnabled()) << "Copy with nothing selected";
  actions[1]->trigger();  // Select all; then Copy, enabled now
  menu->close();
  menu = MenuOf(view().text());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->actions().front()->isEnabled());
  menu->actions().front()->trigger();
  menu->close();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Text());

  // The first line by the keys: Ctrl+Home, Shift+End, Ctrl+C; then all of it.
  QPlainTextEdit* text = view().text();
  QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Text().section(QLatin1Char('\n'), 0, 0));
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Text());
  EXPECT_TRUE(view().isOpen());
}

// F4 in it opens the catalogue's list, as anywhere in the calculator.
TEST_F(Explaining, F4InItOpensTheList) {
  ASSERT_TRUE(PressF1());
  QTest::keyClick(view().text(), Qt::Key_F4);
  QWidget* list = form->catalogueList().window();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([list] { return QApplication::activeWindow() == list; }));
}

// Ctrl+S in it opens the save dialog over it, the explanation's file
// proposed; cancelled, the explanation's window is the active one again.
TEST_F(Explaining, CtrlSOpensTheSaveDialogOverIt) {
  ASSERT_TRUE(PressF1());
  QString parent_title, proposed;
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    if (!QTest::qWaitFor([&] {
          return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        })) {
      return;
    }
    parent_title = dialog->parentWidget() ? dialog->parentWidget()->windowTitle() : QString();
    proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
    dialog->reject();
  });
  QTest::keyClick(view().text(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(parent_title, view().window()->windowTitle());
  EXPECT_EQ(proposed, QStringLiteral("Как рассчитано.pdf"));
  EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == view().window(); }));
  EXPECT_TRUE(boxes.empty());
}

// A screen reader finds the window named by its title and its text, a
// read-only text named too, whose text is the explanation.
TEST_F(Explaining, AScreenReaderReadsItsWindowAndText) {
  ASSERT_TRUE(PressF1());
  const QString title = view().window()->windowTitle();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(view().window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(QAccessible::Name), title);
  QAccessibleInterface* text = QAccessible::queryAccessibleInterface(view().text());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->role(), QAccessible::EditableText);
  EXPECT_EQ(text->text(QAccessible::Name), title);
  EXPECT_TRUE(text->state().readOnly);
  EXPECT_TRUE(text->state().focused);
  ASSERT_NE(text->textInterface(), nullptr);
  EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()), Text());
}

}  // namespace
}  // namespace diz

// The C locale, and the offscreen platform with one screen of 1920 by 1080.
int main(int argc, char** argv) {
  qputenv("LC_ALL", "C");
  std::setlocale(LC_ALL, "C");
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("screens.json"));
  std::ofstream(config.toStdString())
      << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
