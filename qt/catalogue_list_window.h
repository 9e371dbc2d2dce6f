// The catalogue's window beside the calculator's, in Qt widgets: a menu bar
// with the catalogue's actions, the filter field and the table of the slots.
// It only shows what the presenter (handlers/catalogue_list_presenter.h)
// decides and hands it every event: each key in the filter field and on the
// rows goes to KeyInFilter or KeyInRows first (Qt's own handling follows only
// a key they leave), a click on a header to SortBy, a click on a row to
// Select, a double click to Pick, a menu entry to Take. The presenter lives as
// long as the calculator's window (its undo keys work there with the list
// closed); the window itself is made when it is first opened.
//
// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z on the rows take the catalogue's undo and
// redo; in the filter field they are the field's own text undo.
//
//   CatalogueListWindow list(run, form, window);   // no list window yet
//   list.presenter().Open();    // made and shown: 90 rows, slot 1 selected, the filter focused
//   // "rnd" typed into the filter: the RND engines' rows; Down: onto the first;
//   // Enter: its slot typed into the slot chooser, the list staying open;
//   // the "Правка" menu: "Отменить запись в слот 6  Ctrl+Z" after a store into slot 6
#pragma once

#include <QAbstractTableModel>
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "handlers/catalogue_list_presenter.h"

namespace diz {

// The rows as the presenter shows them, its order and texts.
class CatalogueListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit CatalogueListModel(QObject* parent = nullptr);

  void SetRows(const std::vector<ShownRow>& rows);
  const std::vector<ShownRow>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<ShownRow> rows_;
};

class CatalogueListWindow : public QObject, private CatalogueListView {
  Q_OBJECT

 public:
  // run and form: the catalogue and the calculator's handlers, which must
  // outlive this; owner: the calculator's window, which the list's window
  // stands beside and gives the focus back to when it closes.
  CatalogueListWindow(RunCatalogue& run, FormHandlers& form, QWidget* owner);
  ~CatalogueListWindow() override;

  CatalogueListPresenter& presenter() { return presenter_; }

  // The catalogue's action a key with Ctrl stands for, taken; false when the
  // key stands for none. For the places that are not text fields.
  bool TakeActionKey(const QKeyEvent& key);

  // The window and its widgets once it was first opened; nullptr before.
  QWidget* window() const { return window_; }
  QMenuBar* menus() const { return menus_; }
  QLineEdit* filter() const { return filter_; }
  QTableView* table() const { return table_; }
  CatalogueListModel* model() const { return model_; }
  // The entry of an action, as the menu bar and the rows' menu offer it.
  QAction* entry(CatalogueAction action) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // CatalogueListView
  void ShowWindow(const std::string& filter) override;
  void CloseWindow() override;
  void ShowRows(const std::vector<ShownRow>& rows) override;
  void ShowSort(ListColumn column, bool ascending) override;
  void ShowSelection(int row) override;
  void FocusFilter() override;
  void FocusRows() override;
  int RowsPerPage() const override;
  void ShowActions(const std::vector<ActionState>& actions) override;
  std::optional<std::string> AskCsvPath(bool save, std::string_view title,
                                        std::string_view proposed_name,
                                        const ReportFileKind& kind) override;

  void Make();
  void ShowRowsMenu(const QPoint& pos);

  QWidget* owner_;
  CatalogueListPresenter presenter_;
  QPointer<QWidget> window_;
  QMenuBar* menus_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QTableView* table_ = nullptr;
  CatalogueListModel* model_ = nullptr;
  std::map<CatalogueAction, QAction*> entries_;
  bool sized_ = false;  // to the columns of the first rows shown
};

}  // namespace diz
