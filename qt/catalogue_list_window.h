// The catalogue as a list to find an engine in, a window of its own beside the
// calculator's. It only shows what the core decides (handlers/catalogue_list.h):
// the rows and their texts, which rows the filter keeps and in what order they
// stand, the headers, the title and the filter field's name.
//
//   CatalogueListWindow list(run, [](const CatalogueRow& row) { ... }, form);
//   list.show();                        // 90 rows, slot order, the filter field focused
//   list.filter->setText("rnd10");      // the rows whose names hold "RND10"
//   // a click on the "Обороты в мин" header: the slowest first; again: the fastest
//   // Enter or a double click on a row: pick(row); Escape closes the window
//   list.Refresh();                     // after a store: the new values, "*" by the slot
#pragma once

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <vector>

#include "catalogue/run_catalogue.h"
#include "handlers/catalogue_list.h"

namespace diz {

// The rows in the core's order: the filter and the sort go through ListOrder.
class CatalogueListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit CatalogueListModel(QObject* parent = nullptr);

  // The run's slots as they are now, numbers with the separator in force.
  void Refresh(const RunCatalogue& run);
  void SetFilter(const QString& filter);
  void sort(int column, Qt::SortOrder order) override;

  // The row shown at row (0 for the first shown), and the shown row of a slot
  // (-1 when the filter leaves it out).
  const CatalogueRow& RowAt(int row) const { return rows_[order_[static_cast<std::size_t>(row)]]; }
  int RowOfSlot(int slot) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void Reorder();

  std::vector<CatalogueRow> rows_;
  std::vector<std::size_t> order_;
  std::string filter_;
  ListSort sort_;
};

class CatalogueListWindow : public QWidget {
  Q_OBJECT

 public:
  using Pick = std::function<void(const CatalogueRow& row)>;
  // run must outlive the window; pick is called with the row Enter or a double
  // click picks.
  CatalogueListWindow(const RunCatalogue& run, Pick pick, QWidget* parent = nullptr);

  // Shows the window, or brings it forward, with the focus in the filter field.
  void Open();
  // The rows again from the run (after a handler ran, a store), the current
  // slot kept current where the filter still shows it.
  void Refresh();

  QLineEdit* filter;
  QTableView* table;
  CatalogueListModel* model;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Keeps the current slot current over a change of the rows, else the first row.
  void KeepCurrent(int slot);
  int CurrentSlot() const;
  void PickCurrent();

  const RunCatalogue& run_;
  Pick pick_;
};

}  // namespace diz
