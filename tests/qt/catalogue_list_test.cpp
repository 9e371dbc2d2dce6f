// The catalogue's list window as Qt's widgets make it: opened by Ctrl+F and
// by the slot chooser's menu and made only then, the presenter there before
// it; the header's sort arrow and the cells' alignment; the menu bar and the
// rows' context menu with the catalogue's actions, their keys' names and
// states; the CSV file dialogs; the window closed by its frame or with the
// calculator's; and the list as a screen reader reads it in the process
// (tests/qt/atspi_test.py reads it over AT-SPI). What the keys, clicks, picks
// and actions do is the replay's (tests/replay/cases.txt, window_replay).
#include "handlers/catalogue_list.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "qt/catalogue_list_window.h"
#include "tests/qt/shown_window.h"

namespace diz {
namespace {

using testing_support::Type;

// The calculator's window, shown and active (its keys reach it), on the
// built-in catalogue, the separator ".".
class CatalogueList : public testing_support::ShownWindow {
 protected:
  void SetUp() override {
    ShownWindow::SetUp();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
  }

  CatalogueListWindow& list() { return form->catalogueList(); }

  // The list, once open and active.
  bool WaitForList() {
    QWidget* window = list().window();
    return window &&
           QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
  }

  // The popup menu a right click on widget at pos opens.
  static QMenu* ContextMenuOf(QWidget* widget, const QPoint& pos) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &event);
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
            5000)) {
      return nullptr;
    }
    return menu;
  }

  // What a modal dialog that take() opens is, while it is open; it is then
  // cancelled. Nothing when none opened.
  static std::optional<QString> DialogOf(const std::function<void()>& take,
                                         const std::function<QString(QFileDialog*)>& seen) {
    std::optional<QString> what;
    QTimer::singleShot(0, [&] {
      if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000)) {
        return;
      }
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* files = qobject_cast<QFileDialog*>(modal)) what = seen(files);
      modal->close();
    });
    take();
    return what;
  }
};

// Ctrl+F and "Каталог…" in the slot chooser's menu open the list beside the
// window (F4 is the replay's), its filter field focused. The window is made
// at the first opening only; the presenter is there before it: Ctrl+Z in the
// calculator's window takes back a store with the list never opened.
TEST_F(CatalogueList, TheOtherWaysOpenTheListMadeOnlyThen) {
  Type(form->ss_LabeledEdit, QStringLiteral("170"));
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  ASSERT_EQ(dvi.slot(1).SS, 170);
  QTest::keyClick(form->Button2, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(dvi.slot(1).SS, 180);
  EXPECT_EQ(list().window(), nullptr);

  QTest::keyClick(form->Button2, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(WaitForList());
  EXPECT_EQ(list().window()->windowTitle(), ToQt(kListTitle));
  EXPECT_EQ(QApplication::focusWidget(), list().filter());
  QTest::keyClick(list().filter(), Qt::Key_Escape);
  EXPECT_FALSE(list().window()->isVisible());

  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
  QMenu* menu = ContextMenuOf(form->SpinEdit1, form->SpinEdit1->rect().center());
  ASSERT_NE(menu, nullptr);
  QAction* open = menu->actions().last();
  EXPECT_EQ(open->text(), ToQt(kListOpenEntry));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(open).center());
  ASSERT_TRUE(WaitForList());
  EXPECT_EQ(QApplication::focusWidget(), list().filter());
}

// The header shows the presenter's sort with its arrow, first click on a
// column ascending, a second the other way; every cell holds the presenter's
// text where its column's alignment puts it.
TEST_F(CatalogueList, TheHeaderShowsTheSortAndTheCellsTheirPlace) {
  form->OpenCatalogueList();
  QHeaderView* header = list().table()->horizontalHeader();
  EXPECT_TRUE(header->isSortIndicatorShown());
  for (int column : {2, 2, 1, 0}) {
    SCOPED_TRACE(column);
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    const ListSort& sort = list().presenter().sort();
    EXPECT_EQ(header->sortIndicatorSection(), static_cast<int>(sort.column));
    EXPECT_EQ(header->sortIndicatorOrder(),
              sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  }
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  const std::vector<ShownRow>& shown = list().presenter().shown();
  const CatalogueListModel* model = list().model();
  ASSERT_EQ(model->rowCount(), static_cast<int>(shown.size()));
  for (int column = 0; column < kListColumns; ++column) {
    const bool left = ListColumnAlignment(static_cast<ListColumn>(column)) == CellAlignment::kLeft;
    EXPECT_EQ(header->model()->headerData(column, Qt::Horizontal).toString(),
              ToQt(kListHeaders[static_cast<std::size_t>(column)]));
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex cell = model->index(row, column);
      EXPECT_EQ(cell.data().toString(),
                ToQt(shown[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)]));
      EXPECT_EQ(cell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                left ? Qt::AlignLeft : Qt::AlignRight);
    }
  }
  // At least ten rows at a time, for Page Up and Page Down.
  EXPECT_GE(list().table()->viewport()->height() / list().table()->rowHeight(0), 10);
}

// The menu bar's menus "Правка" and "Файл" hold the catalogue's actions as the
// presenter states them now: the texts that name the slots, the keys' names
// at their right (the entries' shortcuts, which only show them: the keys are
// the window's own rule), enabled or not; the rows' context menu offers the same.
TEST_F(CatalogueList, TheMenusOfferTheCatalogueActions) {
  Type(form->SpinEdit1, QStringLiteral("6"));
  Type(form->ss_LabeledEdit, QStringLiteral("170"));
  QTest::mouseClick(form->Button2, Qt::LeftButton);  // a store into slot 6
  form->OpenCatalogueList();
  const std::vector<ActionState> actions = list().presenter().Actions();
  ASSERT_EQ(ToQt(actions[0].text), QStringLiteral("Отменить запись в слот 6"));

  const QList<QAction*> titles = list().menus()->actions();
  ASSERT_EQ(titles.size(), static_cast<qsizetype>(kCatalogueMenuTitles.size()));
  QList<QAction*> entries;
  for (std::size_t m = 0; m < kCatalogueMenuTitles.size(); ++m) {
    EXPECT_EQ(titles[static_cast<qsizetype>(m)]->text(), ToQt(kCatalogueMenuTitles[m]));
    QMenu* menu = titles[static_cast<qsizetype>(m)]->menu();
    ASSERT_NE(menu, nullptr);
    const auto in_menu = std::count_if(actions.begin(), actions.end(), [m](const ActionState& a) {
      return static_cast<std::size_t>(a.menu) == m;
    });
    EXPECT_EQ(menu->actions().size(), in_menu);
    entries += menu->actions();
  }
  ASSERT_EQ(entries.size(), static_cast<qsizetype>(actions.size()));
  for (std::size_t i = 0; i < actions.size(); ++i) {
    SCOPED_TRACE(actions[i].text);
    QAction* entry = entries[static_cast<qsizetype>(i)];
    EXPECT_EQ(entry->text(), ToQt(actions[i].text));
    EXPECT_EQ(entry->shortcut().toString(QKeySequence::NativeText), ToQt(actions[i].keys));
    EXPECT_EQ(entry->isEnabled(), actions[i].enabled);
    EXPECT_EQ(entry, list().entry(actions[i].action));
  }
  EXPECT_EQ(entries[1]->text() + " " + entries[1]->shortcut().toString(),
            QStringLiteral("Вернуть запись Ctrl+Y, Ctrl+Shift+Z"));
  EXPECT_FALSE(entries[1]->isEnabled());

  // The rows' menu: the same entries, a separator between the two menus'.
  QWidget* rows = list().table()->viewport();
  QMenu* menu = ContextMenuOf(rows, rows->rect().center());
  ASSERT_NE(menu, nullptr);
  QList<QAction*> offered;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) offered << action;
  }
  EXPECT_EQ(offered, entries);
  menu->close();
}

// The CSV's ways in and out ask with Qt's file dialog: titled as the core
// says, the kind "Таблица CSV (*.csv)", "DVI.csv" proposed for an export; an
// import opens an existing file.
TEST_F(CatalogueList, TheCsvDialogsAreQtsFileDialogs) {
  form->OpenCatalogueList();
  struct Case {
    CatalogueAction action;
    QString seen;
  };
  const Case cases[] = {
      {CatalogueAction::kExportCsv, QStringLiteral("Экспорт CSV|save|Таблица CSV (*.csv)|DVI.csv")},
      {CatalogueAction::kImportCsv, QStringLiteral("Импорт CSV|open|Таблица CSV (*.csv)|DVI.csv")},
  };
  for (const Case& c : cases) {
    const auto seen =
        DialogOf([&] { list().entry(c.action)->trigger(); },
                 [](QFileDialog* dialog) {
                   const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                   return QStringList{
                       dialog->windowTitle(),
                       dialog->acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("save")
                                                                       : QStringLiteral("open"),
                       dialog->nameFilters().join(';'), name ? name->text() : QString()}
                       .join('|');
                 });
    ASSERT_TRUE(seen.has_value()) << "no file dialog";
    EXPECT_EQ(*seen, c.seen);
  }
  EXPECT_TRUE(boxes.empty());
}

// The list's window closed by its frame's button is closed for the presenter
// too (F4 opens it again); closing the calculator's window closes it, so that
// no window is left open after the calculator's.
TEST_F(CatalogueList, TheListClosesByItsFrameAndWithTheWindow) {
  form->OpenCatalogueList();
  ASSERT_TRUE(WaitForList());
  list().window()->close();
  EXPECT_FALSE(list().presenter().IsOpen());
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
  QTest::keyClick(form->Button2, Qt::Key_F4);
  ASSERT_TRUE(WaitForList());
  EXPECT_TRUE(list().presenter().IsOpen());

  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
  QTest::keyClick(form->Button2, Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 5000));
  EXPECT_FALSE(list().window()->isVisible());
  EXPECT_FALSE(list().presenter().IsOpen());
}

// A screen reader meets a window with the list's title, its two menus and
// their entries by their texts, a named filter field and a table whose
// columns are named by their headers.
TEST_F(CatalogueList, AccessibilityNamesTheMenusTheTableAndTheFilter) {
  form->OpenCatalogueList();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(list().window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(QAccessible::Name), ToQt(kListTitle));

  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(list().menus());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->role(), QAccessible::MenuBar);
  ASSERT_EQ(bar->childCount(), static_cast<int>(kCatalogueMenuTitles.size()));
  int entry = 0;
  const std::vector<ActionState> actions = list().presenter().Actions();
  for (int m = 0; m < bar->childCount(); ++m) {
    QAccessibleInterface* title = bar->child(m);
    EXPECT_EQ(title->text(QAccessible::Name),
              ToQt(kCatalogueMenuTitles[static_cast<std::size_t>(m)]));
    QAccessibleInterface* menu =
        QAccessible::queryAccessibleInterface(list().menus()->actions()[m]->menu());
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < menu->childCount(); ++i, ++entry) {
      const ActionState& action = actions[static_cast<std::size_t>(entry)];
      EXPECT_EQ(menu->child(i)->role(), QAccessible::MenuItem);
      EXPECT_EQ(menu->child(i)->text(QAccessible::Name), ToQt(action.text));
      EXPECT_EQ(menu->child(i)->state().disabled, !action.enabled);
    }
  }
  EXPECT_EQ(entry, static_cast<int>(actions.size()));

  QAccessibleInterface* filter = QAccessible::queryAccessibleInterface(list().filter());
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->role(), QAccessible::EditableText);
  EXPECT_EQ(filter->text(QAccessible::Name), ToQt(kListFilterName));

  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list().table());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  QAccessibleTableInterface* cells = table->tableInterface();
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(cells->columnCount(), kListColumns);
  EXPECT_EQ(cells->rowCount(), SAM40);
  for (int column = 0; column < kListColumns; ++column) {
    EXPECT_EQ(cells->columnDescription(column),
              ToQt(kListHeaders[static_cast<std::size_t>(column)]));
  }
  QAccessibleInterface* cell = cells->cellAt(5, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("RND90"));
}

}  // namespace
}  // namespace diz
