#include "qt/catalogue_list_window.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "qt/qt_text.h"
#include "text/numtext.h"

namespace diz {

CatalogueListModel::CatalogueListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CatalogueListModel::Refresh(const RunCatalogue& run) {
  beginResetModel();
  rows_ = CatalogueRows(run, DecimalSep());
  order_ = ListOrder(rows_, filter_, sort_);
  endResetModel();
}

void CatalogueListModel::SetFilter(const QString& filter) {
  filter_ = FromQt(filter);
  Reorder();
}

void CatalogueListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kListColumns) return;
  sort_ = {static_cast<ListColumn>(column), order == Qt::AscendingOrder};
  Reorder();
}

void CatalogueListModel::Reorder() {
  beginResetModel();
  order_ = ListOrder(rows_, filter_, sort_);
  endResetModel();
}

int CatalogueListModel::RowOfSlot(int slot) const {
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (rows_[order_[i]].slot == slot) return static_cast<int>(i);
  }
  return -1;
}

int CatalogueListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int CatalogueListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kListColumns;
}

QVariant CatalogueListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto column = static_cast<ListColumn>(index.column());
  const CatalogueRow& row = RowAt(index.row());
  switch (role) {
    case Qt::DisplayRole: {
      QString text = ToQt(row.texts[static_cast<std::size_t>(index.column())]);
      if (column == ListColumn::kSlot && row.stored) text += ToQt(kListStoredMark);
      return text;
    }
    case Qt::TextAlignmentRole:
      return column == ListColumn::kName ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                         : int(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant CatalogueListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kListColumns) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (role) {
    case Qt::DisplayRole:
      return ToQt(kListHeaders[static_cast<std::size_t>(section)]);
    case Qt::InitialSortOrderRole:  // a click on another column sorts it ascending
      return int(Qt::AscendingOrder);
    default:
      return {};
  }
}

CatalogueListWindow::CatalogueListWindow(const RunCatalogue& run, Pick pick, QWidget* parent)
    : QWidget(parent, Qt::Window),
      filter(new QLineEdit(this)),
      table(new QTableView(this)),
      model(new CatalogueListModel(this)),
      run_(run),
      pick_(std::move(pick)) {
  setWindowTitle(ToQt(kListTitle));
  setObjectName(QStringLiteral("CatalogueList"));
  filter->setObjectName(QStringLiteral("CatalogueFilter"));
  filter->setAccessibleName(ToQt(kListFilterName));
  filter->setPlaceholderText(ToQt(kListFilterName));
  filter->setClearButtonEnabled(true);
  filter->installEventFilter(this);

  model->Refresh(run_);
  table->setObjectName(QStringLiteral("CatalogueTable"));
  table->setAccessibleName(ToQt(kListTitle));
  table->setModel(model);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setTabKeyNavigation(false);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  // The order is the core's: the header only shows and asks for it.
  table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  table->horizontalHeader()->setSortIndicatorShown(true);
  table->horizontalHeader()->setSectionsClickable(true);
  connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
          [this](int column, Qt::SortOrder order) {
            const int slot = CurrentSlot();
            model->sort(column, order);
            KeepCurrent(slot);
          });
  table->resizeColumnsToContents();
  table->installEventFilter(this);
  connect(table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) pick_(model->RowAt(index.row()));
  });
  connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
    const int slot = CurrentSlot();
    model->SetFilter(text);
    KeepCurrent(slot);
  });
  KeepCurrent(0);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter);
  layout->addWidget(table);
  setTabOrder(filter, table);

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  int width = 0;
  for (int c = 0; c < kListColumns; ++c) width += table->columnWidth(c);
  resize(width + 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width() +
             layout->contentsMargins().left() + layout->contentsMargins().right(),
         420);
}

void CatalogueListWindow::Open() {
  Refresh();
  if (isVisible()) raise();  // already open: brought forward
  show();
  activateWindow();
  filter->setFocus(Qt::ShortcutFocusReason);
  filter->selectAll();
}

void CatalogueListWindow::Refresh() {
  const int slot = CurrentSlot();
  model->Refresh(run_);
  KeepCurrent(slot);
}

int CatalogueListWindow::CurrentSlot() const {
  const QModelIndex current = table->currentIndex();
  return current.isValid() ? model->RowAt(current.row()).slot : 0;
}

void CatalogueListWindow::KeepCurrent(int slot) {
  if (model->rowCount() == 0) return;
  const int row = std::max(model->RowOfSlot(slot), 0);
  table->setCurrentIndex(model->index(row, 0));
  table->selectRow(row);
}

void CatalogueListWindow::PickCurrent() {
  const QModelIndex current = table->currentIndex();
  if (current.isValid()) pick_(model->RowAt(current.row()));
}

bool CatalogueListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        PickCurrent();
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // From the filter field the arrows walk the rows, the focus staying put.
        if (watched == filter) {
          QCoreApplication::sendEvent(table, event);
          return true;
        }
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace diz
