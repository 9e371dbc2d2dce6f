/*
 * Shows the catalogue list and passes what the user does to the presenter, which answers through
 * the view methods here. Make builds the widgets on the first ShowWindow; until then the other
 * view methods have nothing to act on and mostly return at once. Rows travel from ShowRows into
 * CatalogueListModel, which the table reads. Sorting, filtering and selection are decided by the
 * presenter, so the widgets' signals only report and its calls set what is seen.
 */
#include "qt/catalogue_list_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "qt/file_dialog.h"
#include "qt/qt_text.h"

namespace diz {

namespace {

// The list's key a key press stands for; none for a key with modifiers, or
// one the list has no rule for.
std::optional<ListKey> ListKeyOf(const QKeyEvent& key) {
  // Keypad keys carry KeypadModifier, so it is masked out; otherwise the keypad's Enter and arrows
  // would count as modified keys and be ignored.
  if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return std::nullopt;
  switch (key.key()) {
    case Qt::Key_Up:
      return ListKey::kUp;
    case Qt::Key_Down:
      return ListKey::kDown;
    case Qt::Key_PageUp:
      return ListKey::kPageUp;
    case Qt::Key_PageDown:
      return ListKey::kPageDown;
    case Qt::Key_Home:
      return ListKey::kHome;
    case Qt::Key_End:
      return ListKey::kEnd;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ListKey::kEnter;
    case Qt::Key_Escape:
      return ListKey::kEscape;
    default:
      return std::nullopt;
  }
}

}  // namespace

CatalogueListModel::CatalogueListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CatalogueListModel::SetRows(const std::vector<ShownRow>& rows) {
  // The reset makes the table drop its selection and current row, so a selection has to be set
  // again afterwards with ShowSelection.
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

int CatalogueListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CatalogueListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kListColumns;
}

QVariant CatalogueListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ToQt(rows_[static_cast<std::size_t>(index.row())]
                      .cells[static_cast<std::size_t>(index.column())]);
    case Qt::TextAlignmentRole:
      return ListColumnAlignment(static_cast<ListColumn>(index.column())) == CellAlignment::kLeft
                 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                 : int(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant CatalogueListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < kListColumns) {
    return ToQt(kListHeaders[static_cast<std::size_t>(section)]);
  }
  // Row headers and the other roles keep Qt's defaults.
  return QAbstractTableModel::headerData(section, orientation, role);
}

CatalogueListWindow::CatalogueListWindow(RunCatalogue& run, FormHandlers& form, QWidget* owner)
    : owner_(owner), presenter_(run, form, *this, ListWindowKind::kModeless) {}

CatalogueListWindow::~CatalogueListWindow() {
  // The owner may have deleted the window already, as its parent; the QPointer is then null and
  // the delete does nothing.
  delete window_;
}

QAction* CatalogueListWindow::entry(CatalogueAction action) const {
  const auto found = entries_.find(action);
  // Before Make the map is empty, so the answer is null for every action.
  return found == entries_.end() ? nullptr : found->second;
}

bool CatalogueListWindow::TakeActionKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const bool shift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
  // Exactly Ctrl or Ctrl+Shift passes, so a combination with Alt is left alone. Qt's codes for A
  // to Z equal the ASCII capitals, which makes the cast below valid: Ctrl+Shift+Z asks for
  // ActionOfKey('Z', true).
  if (!(modifiers == Qt::ControlModifier || shift) || key.key() < Qt::Key_A ||
      key.key() > Qt::Key_Z) {
    return false;
  }
  const auto action = CatalogueListPresenter::ActionOfKey(static_cast<char>(key.key()), shift);
  if (!action) return false;
  presenter_.Take(*action);
  return true;
}

void CatalogueListWindow::Make() {
  // Qt::Window makes it a window of its own although it is the owner's child.
  window_ = new QWidget(owner_, Qt::Window);
  window_->setWindowTitle(ToQt(kListTitle));
  window_->setObjectName(QStringLiteral("CatalogueList"));
  window_->installEventFilter(this);

  // The catalogue's actions in their menus, their texts and states as the
  // presenter shows them.
  menus_ = new QMenuBar(window_);
  menus_->setObjectName(QStringLiteral("CatalogueMenus"));
  std::vector<QMenu*> menus;
  for (const std::string_view title : kCatalogueMenuTitles) {
    menus.push_back(menus_->addMenu(ToQt(title)));
  }
  for (const CatalogueActionEntry& e : kCatalogueActions) {
    // The action's menu value is the index here, so kCatalogueMenuTitles must keep the order of
    // the CatalogueMenu values.
    QAction* action = menus[static_cast<std::size_t>(e.menu)]->addAction(ToQt(e.text));
    // The keys' names shown beside the entry (and read as its accelerator),
    // not a shortcut of the window's: the keys' rule is TakeActionKey's.
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, this, [this, a = e.action] { presenter_.Take(a); });
    entries_[e.action] = action;
  }

  filter_ = new QLineEdit(window_);
  filter_->setObjectName(QStringLiteral("CatalogueFilter"));
  filter_->setAccessibleName(ToQt(kListFilterName));
  filter_->setPlaceholderText(ToQt(kListFilterName));
  filter_->setClearButtonEnabled(true);
  filter_->installEventFilter(this);
  connect(filter_, &QLineEdit::textChanged, this,
          [this](const QString& text) { presenter_.SetFilter(FromQt(text)); });

  model_ = new CatalogueListModel(window_);
  table_ = new QTableView(window_);
  table_->setObjectName(QStringLiteral("CatalogueTable"));
  table_->setAccessibleName(ToQt(kListTitle));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab then moves on to the next widget instead of from cell to cell.
  table_->setTabKeyNavigation(false);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // RowsPerPage divides by this height, so rows sized individually would make its count wrong.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->installEventFilter(this);
  QHeaderView* header = table_->horizontalHeader();
  header->setSortIndicatorShown(true);
  header->setSectionsClickable(true);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int column) { presenter_.SortBy(static_cast<ListColumn>(column)); });
  // Connected after setModel, which gives the table a new selection model; an earlier connection
  // would stay with the old one.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // ShowSelection also raises this signal. A row the presenter already holds as selected
            // is not reported back to it, and clearing the selection gives an invalid index, which
            // is ignored.
            if (current.isValid() && current.row() != presenter_.selected()) {
              presenter_.Select(current.row());
            }
          });
  connect(table_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) presenter_.Pick(index.row());
  });
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QWidget::customContextMenuRequested, this, &CatalogueListWindow::ShowRowsMenu);

  auto* layout = new QVBoxLayout(window_);
  layout->setMenuBar(menus_);
  layout->addWidget(filter_);
  layout->addWidget(table_);
  QWidget::setTabOrder(filter_, table_);

  // The keys that open the list open it from here too: the filter focused.
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F4)}) {
    connect(new QShortcut(keys, window_), &QShortcut::activated, this,
            [this] { presenter_.Open(); });
  }
}

void CatalogueListWindow::ShowWindow(const std::string& filter) {
  if (!window_) Make();
  {
    const QSignalBlocker quiet(filter_);  // the presenter's own filter, no change of it
    filter_->setText(ToQt(filter));
  }
  if (window_->isVisible()) window_->raise();  // already open: brought forward
  window_->show();
  window_->activateWindow();
  filter_->setFocus(Qt::ShortcutFocusReason);
  // With the old filter selected, the first character typed replaces it.
  filter_->selectAll();
}

void CatalogueListWindow::CloseWindow() {
  if (!window_ || !window_->isVisible()) return;
  // hide() sends no Close event, so eventFilter does not call the presenter's Close again.
  window_->hide();
  if (owner_->isVisible()) owner_->activateWindow();  // its focus back where it was
}

void CatalogueListWindow::ShowRows(const std::vector<ShownRow>& rows) {
  // Rows given before the window is made are not kept; they have to be given again once it exists.
  if (!model_) return;
  model_->SetRows(rows);
  // Sized once only, so that later rows, such as a filtered few, do not undo widths the user has
  // set.
  if (sized_) return;
  // The first rows shown, all 90: the window as wide as the columns need.
  sized_ = true;
  table_->resizeColumnsToContents();
  int width = 0;
  for (int c = 0; c < kListColumns; ++c) width += table_->columnWidth(c);
  const QMargins margins = window_->layout()->contentsMargins();
  // Room for the vertical scroll bar is included, or it would cover part of the columns' width.
  // With columns totalling 700, a frame of 1, a bar of 16 and margins of 9 and 9, the width is 700
  // + 2 + 16 + 18 = 736.
  window_->resize(width + 2 * table_->frameWidth() +
                      table_->verticalScrollBar()->sizeHint().width() + margins.left() +
                      margins.right(),
                  460);
}

void CatalogueListWindow::ShowSort(ListColumn column, bool ascending) {
  if (!table_) return;
  // This sets the arrow only: the table's own sorting is not enabled, and the rows arrive already
  // in order.
  table_->horizontalHeader()->setSortIndicator(
      static_cast<int>(column), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CatalogueListWindow::ShowSelection(int row) {
  if (!table_) return;
  // A negative row stands for no selection.
  if (row < 0) {
    table_->selectionModel()->clear();
    return;
  }
  const QModelIndex index = model_->index(row, 0);
  table_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table_->scrollTo(index);
}

void CatalogueListWindow::FocusFilter() {
  if (filter_) filter_->setFocus(Qt::OtherFocusReason);
}

void CatalogueListWindow::FocusRows() {
  if (table_) table_->setFocus(Qt::OtherFocusReason);
}

int CatalogueListWindow::RowsPerPage() const {
  if (!table_) return 1;
  // Whole rows only: a viewport of 400 with rows of 22 gives 18. The minimum of 1 keeps a page key
  // moving when the window is lower than one row.
  return std::max(1, table_->viewport()->height() / table_->verticalHeader()->defaultSectionSize());
}

void CatalogueListWindow::ShowActions(const std::vector<ActionState>& actions) {
  for (const ActionState& action : actions) {
    // The entry is null until Make has run, so states sent earlier are dropped.
    if (QAction* shown = entry(action.action)) {
      shown->setText(ToQt(action.text));
      // The comma makes these successive strokes of one sequence, not alternatives, so the text
      // serves as a label and TakeActionKey must go on handling the keys.
      shown->setShortcut(QKeySequence::fromString(ToQt(action.keys)));  // "Ctrl+Y, Ctrl+Shift+Z"
      shown->setEnabled(action.enabled);
    }
  }
}

std::optional<std::string> CatalogueListWindow::AskCsvPath(bool save, std::string_view title,
                                                           std::string_view proposed_name,
                                                           const ReportFileKind& kind) {
  // The given kind is the only one offered, and the dialog belongs to the list's window.
  return AskFilePath(window_, save ? FileDialogMode::kSave : FileDialogMode::kOpen, title,
                     proposed_name, {kind});
}

void CatalogueListWindow::ShowRowsMenu(const QPoint& pos) {
  // On the heap because popup() returns while the menu is still open; it deletes itself on
  // closing. The actions belong to the menu bar's menus and outlive it.
  auto* menu = new QMenu(table_);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  std::optional<CatalogueMenu> group;
  for (const CatalogueActionEntry& e : kCatalogueActions) {
    // A separator goes where the menu changes from one entry to the next, so kCatalogueActions
    // must keep each menu's entries together.
    if (group && *group != e.menu) menu->addSeparator();
    group = e.menu;
    menu->addAction(entry(e.action));
  }
  // For a scroll area such as the table, the requested position is relative to the viewport, not
  // to the widget with its header.
  menu->popup(table_->viewport()->mapToGlobal(pos));
}

bool CatalogueListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close) {
    presenter_.Close();  // closed by its frame's button
    // False lets the close go on; true would swallow the event.
    return false;
  }
  if (event->type() != QEvent::KeyPress || (watched != filter_ && watched != table_)) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  // The rows are no text field: the catalogue's undo keys are taken there.
  if (watched == table_ && TakeActionKey(*key)) return true;
  const std::optional<ListKey> list_key = ListKeyOf(*key);
  // Keys without a rule go on to the widget, so typing in the filter works as usual.
  if (!list_key) return false;
  // True from the presenter means the key is used up and the widget never sees it.
  return watched == filter_ ? presenter_.KeyInFilter(*list_key) : presenter_.KeyInRows(*list_key);
}

}  // namespace diz
