// The catalogue's list window: opened by its keys and by the slot chooser's
// menu, its rows in the core's order under the filter and the header's sort,
// a row picked by Enter or a double click giving the report that typing the
// slot's number gives, Escape, a store showing while the list is open, and the
// list as a screen reader reads it in the process (tests/qt/atspi_test.py reads
// it over AT-SPI).
#include "handlers/catalogue_list.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <memory>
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // A key pressed and released where the focus is.
  static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    }
  }

  // The list, once open, active and focused in its filter field.
  CatalogueListWindow* WaitForList() const {
    CatalogueListWindow* list = form->catalogueList();
    if (!list || !QTest::qWaitFor([list] { return list->isActiveWindow(); }, 5000)) return nullptr;
    return list;
  }

  // The slot chooser's menu, as a right click opens it, and a click on its entry.
  void ClickSlotMenuEntry(const QString& entry) {
    const QPoint pos = form->SpinEdit1->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, form->SpinEdit1->mapToGlobal(pos));
    QCoreApplication::sendEvent(form->SpinEdit1, &event);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000));
    QAction* found = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text() == entry) found = action;
    }
    ASSERT_NE(found, nullptr) << entry.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(found).center());
  }

  static void ClickHeader(CatalogueListWindow* list, int column) {
    QHeaderView* header = list->table->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }

  // A double click as the mouse makes it: press, release, press (the double
  // click), release.
  static void DoubleClickRow(CatalogueListWindow* list, int row) {
    const QModelIndex index = list->model->index(row, 1);
    list->table->scrollTo(index);
    const QPoint at = list->table->visualRect(index).center();
    QWidget* viewport = list->table->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
  }

  // The slots the list shows, top to bottom.
  static std::vector<int> ShownSlots(const CatalogueListWindow* list) {
    std::vector<int> order;
    for (int r = 0; r < list->model->rowCount(); ++r) order.push_back(list->model->RowAt(r).slot);
    return order;
  }

  // What the core puts in that order.
  std::vector<int> CoreSlots(std::string_view filter, ListSort sort) const {
    const std::vector<CatalogueRow> rows = CatalogueRows(run, '.');
    std::vector<int> order;
    for (std::size_t i : ListOrder(rows, filter, sort)) order.push_back(rows[i].slot);
    return order;
  }

  // What a window shows: the report and the edits.
  static QStringList Shown(const TmaindizForm& window) {
    QStringList shown{window.Memo1->toPlainText()};
    for (const LabeledEdit* edit :
         {window.nn_LabeledEdit, window.kvt_LabeledEdit, window.dd_LabeledEdit,
          window.ss_LabeledEdit, window.mat_LabeledEdit, window.pol_LabeledEdit,
          window.nazv_LabeledEdit}) {
      shown << edit->text();
    }
    return shown;
  }

  // Before the pick, in either window: the group applied by "Нулевой расчет",
  // a stroke typed and not stored.
  static void Prepare(TmaindizForm& window, const QString& group) {
    if (!group.isEmpty()) {
      Type(window.grup_SE, group);
      QTest::mouseClick(window.Button1, Qt::LeftButton);
    }
    Type(window.ss_LabeledEdit, QStringLiteral("212"));
  }

  // What a second window shows after the operator types the slot's number
  // into its chooser, prepared as the first.
  QStringList ShownTyped(const QString& group, const QString& slot) {
    TmaindizForm typed(run);
    typed.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return typed.model() != nullptr; }, 5000));
    Prepare(typed, group);
    Type(typed.SpinEdit1, slot);
    return Shown(typed);
  }
};

// Every way to the list and to a row gives the report and edits that typing
// the row's slot number into the chooser gives: by keys (F4 or Ctrl+F, the filter, arrows
// from the filter field, Enter), by the mouse (the menu entry, a header
// clicked, a double click), and the slot already chosen picked again after a
// group applied, which computes it afresh as typing does.
TEST_F(CatalogueList, APickedRowGivesTheReportOfItsSlotTyped) {
  enum Opener { kF4, kCtrlF, kMenu };
  enum Picker { kEnter, kDoubleClick };
  struct Case {
    const char* what;
    Opener opener;
    QString group;   // applied by "Нулевой расчет" before; empty: none
    QString filter;  // typed into the filter field
    int header;      // a column header clicked twice; -1: none
    int downs;       // Down pressed in the filter field, or the row double-clicked
    Picker picker;
    int slot;  // the slot picked
  };
  const Case cases[] = {
      {"F4, rnd10, one down, Enter", kF4, {}, QStringLiteral("rnd10"), -1, 1, kEnter, 9},
      {"Ctrl+F, a slot number", kCtrlF, QStringLiteral("3"), QStringLiteral(" 10 "), -1, 2, kEnter,
       10},
      {"the menu, the fastest first", kMenu, {}, {}, 2, 0, kDoubleClick, 0},
      {"the menu, the chosen slot again", kMenu, QStringLiteral("4"), QStringLiteral("k84ef"), -1,
       0, kDoubleClick, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Prepare(*form, c.group);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    switch (c.opener) {
      case kF4:
        Key(Qt::Key_F4);
        break;
      case kCtrlF:
        Key(Qt::Key_F, Qt::ControlModifier);
        break;
      case kMenu:
        ClickSlotMenuEntry(ToQt(kListOpenEntry));
        break;
    }
    CatalogueListWindow* list = WaitForList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), ToQt(kListTitle));
    ASSERT_EQ(QApplication::focusWidget(), list->filter);
    EXPECT_EQ(ShownSlots(list), CoreSlots("", {}));

    for (QChar ch : c.filter) {
      QTest::sendKeyEvent(QTest::Click, list->filter, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    ListSort sort;
    if (c.header >= 0) {
      ClickHeader(list, c.header);
      ClickHeader(list, c.header);
      sort = {static_cast<ListColumn>(c.header), false};
      EXPECT_EQ(list->table->horizontalHeader()->sortIndicatorSection(), c.header);
      EXPECT_EQ(list->table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    }
    const std::vector<int> expected = CoreSlots(FromQt(c.filter), sort);
    ASSERT_EQ(ShownSlots(list), expected);
    ASSERT_GT(expected.size(), static_cast<std::size_t>(c.downs));
    const int slot = c.slot != 0 ? c.slot : expected[0];
    EXPECT_EQ(expected[static_cast<std::size_t>(c.downs)], slot);

    if (c.picker == kEnter) {
      Key(Qt::Key_Down, Qt::NoModifier, c.downs);
      EXPECT_EQ(QApplication::focusWidget(), list->filter);
      EXPECT_EQ(list->model->RowAt(list->table->currentIndex().row()).slot, slot);
      Key(Qt::Key_Return);
    } else {
      DoubleClickRow(list, c.downs);
    }
    const QString picked = QString::number(slot);
    EXPECT_EQ(form->SpinEdit1->text(), picked);
    EXPECT_EQ(form->ShownReportSheet()->slot, slot);
    EXPECT_TRUE(list->isVisible());  // it stays for the next pick
    const QStringList shown = Shown(*form);
    EXPECT_EQ(shown, ShownTyped(c.group, picked));
    EXPECT_NE(shown.at(4), QStringLiteral("212"));  // the slot's stroke, the typed one gone
    EXPECT_TRUE(boxes.empty());
  }
}

// A header clicked sorts by its column, ascending, and again descending, in
// the core's order; the header shows which.
TEST_F(CatalogueList, AHeaderClickedSortsByItsColumn) {
  CatalogueListWindow* list = form->OpenCatalogueList();
  QHeaderView* header = list->table->horizontalHeader();
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  struct Click {
    int column;
    bool ascending;  // the order it leaves
  };
  const Click clicks[] = {{2, true}, {2, false}, {1, true}, {1, false},
                          {0, true}, {0, false}, {5, true}};
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.column);
    ClickHeader(list, c.column);
    EXPECT_EQ(header->sortIndicatorSection(), c.column);
    EXPECT_EQ(header->sortIndicatorOrder(), c.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    EXPECT_EQ(ShownSlots(list), CoreSlots("", {static_cast<ListColumn>(c.column), c.ascending}));
  }
  // Each cell the core's text: the last order, the rows of the core.
  const std::vector<CatalogueRow> rows = CatalogueRows(run, '.');
  for (int r = 0; r < list->model->rowCount(); ++r) {
    const CatalogueRow& row = rows[static_cast<std::size_t>(list->model->RowAt(r).slot - 1)];
    for (int column = 0; column < kListColumns; ++column) {
      EXPECT_EQ(list->model->index(r, column).data().toString(),
                ToQt(row.texts[static_cast<std::size_t>(column)]));
    }
  }
}

// Escape closes the list from the filter field and from the table, the
// window staying; F4 brings it back, focused in the filter field.
TEST_F(CatalogueList, EscapeClosesTheList) {
  for (bool from_table : {false, true}) {
    SCOPED_TRACE(from_table ? "from the table" : "from the filter field");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Key(Qt::Key_F4);
    CatalogueListWindow* list = WaitForList();
    ASSERT_NE(list, nullptr);
    if (from_table) {
      Key(Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), list->table);
    }
    Key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 5000));
    EXPECT_TRUE(form->isVisible());
  }
}

// Closing the window (Alt+C, its close button) closes the list too, so that
// no window is left open after the calculator's.
TEST_F(CatalogueList, TheListClosesWithTheWindow) {
  CatalogueListWindow* list = form->OpenCatalogueList();
  ASSERT_TRUE(list->isVisible());
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Key(Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 5000));
  EXPECT_FALSE(list->isVisible());
}

// A store made while the list is open shows in it: the new values and the
// mark of a stored slot by its number; in any order the list stands in.
TEST_F(CatalogueList, AStoreShowsInTheOpenList) {
  CatalogueListWindow* list = form->OpenCatalogueList();
  ClickHeader(list, 1);  // by name
  Type(form->SpinEdit1, QStringLiteral("6"));
  const int before = list->model->RowOfSlot(6);
  ASSERT_GE(before, 0);
  EXPECT_EQ(list->model->index(before, 0).data().toString(), QStringLiteral("6"));

  Type(form->nazv_LabeledEdit, QStringLiteral("Ёлка 7"));
  Type(form->dd_LabeledEdit, QStringLiteral("77.5"));
  QTest::mouseClick(form->Button2, Qt::LeftButton);  // "Изменения": slot 6 stored
  ASSERT_TRUE(boxes.empty());
  EXPECT_EQ(ShownSlots(list), CoreSlots("", {ListColumn::kName, true}));
  const int after = list->model->RowOfSlot(6);
  EXPECT_EQ(after, SAM40 - 1);  // the only Cyrillic name, last
  EXPECT_EQ(list->model->index(after, 0).data().toString(),
            QStringLiteral("6") + ToQt(kListStoredMark));
  EXPECT_EQ(list->model->index(after, 1).data().toString(), QStringLiteral("Ёлка 7"));
  EXPECT_EQ(list->model->index(after, 4).data().toString(), QStringLiteral("77.5"));
  EXPECT_EQ(list->model->index(list->model->RowOfSlot(7), 0).data().toString(),
            QStringLiteral("7"));
  // The current row follows the slot it was on.
  EXPECT_EQ(list->model->RowAt(list->table->currentIndex().row()).slot, 1);
}

// A screen reader meets a window with the list's title, a named filter field
// and a table whose columns are named by their headers.
TEST_F(CatalogueList, AccessibilityNamesTheTableAndTheFilter) {
  CatalogueListWindow* list = form->OpenCatalogueList();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(QAccessible::Name), ToQt(kListTitle));

  QAccessibleInterface* filter = QAccessible::queryAccessibleInterface(list->filter);
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->role(), QAccessible::EditableText);
  EXPECT_EQ(filter->text(QAccessible::Name), ToQt(kListFilterName));

  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list->table);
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
