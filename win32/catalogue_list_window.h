// CatalogueListWindow: "Каталог двигателей", the catalogue's window beside
// the calculator, as a CatalogueListView (handlers/catalogue_list_presenter.h,
// whose presenter owns its rows, filter, sort, selection, keys, picks and
// actions; this window only shows them and hands it every event). A modeless
// window owned by the calculator's: the menu bar "Правка" and "Файл" with the
// catalogue's actions (their texts naming the slots, grayed when there is
// nothing to take, their keys after a tab), a filter edit named by the label
// before it (kListFilterName), a report-view ListView with the core's columns
// (kListHeaders, aligned by ListColumnAlignment, the sorted one's header with
// its arrow), whose context menu offers the actions too.
//
//   CatalogueListWindow view(instance);
//   CatalogueListPresenter list(run, form, view, ListWindowKind::kModeless);
//   view.Attach(list, main_window);
//   list.Open();   // the window shown over main_window, the filter with the focus
//
// Every key of the filter and of the rows goes to the presenter first
// (KeyInFilter, KeyInRows), the edit's or the ListView's own handling only
// where it takes none; a click on a header sorts (SortBy), a click on a row
// selects it (Select), a double click picks it (Pick), the close box closes.
// Texts are Windows-1251 in the core, converted here at the edge.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// form_design.h before the handlers' other text headers (MinGW's GCC 12 and
// their constants: see tests/win32/replay_test.cpp).
#include "handlers/form_design.h"
// (the rest)
#include "handlers/catalogue_list_presenter.h"
#include "win32/top_window.h"

namespace diz::win32 {

class CatalogueListWindow : public CatalogueListView, private TopWindow {
 public:
  explicit CatalogueListWindow(HINSTANCE instance) : TopWindow(instance) {}

  // The presenter the window's events go to (which must outlive it), and the
  // window it stands over.
  void Attach(CatalogueListPresenter& presenter, HWND owner);
  // The event loop's look at a message for the window: its dialog keys
  // (Tab between the filter and the rows). True when taken.
  bool TakeKeys(MSG& msg);
  // Whether hwnd is the window or one of its controls; the filter field.
  using TopWindow::Holds;
  bool IsFilter(HWND hwnd) const { return hwnd && hwnd == filter_; }

  using TopWindow::hwnd;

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

 private:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override;
  void Layout(int dpi) override;
  HWND FirstFocus() const override { return filter_; }

  // The filter's and the rows' keys, to the presenter first.
  static LRESULT CALLBACK KeysProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                   DWORD_PTR self);
  void Create();
  void Build();
  void Place();
  LRESULT OnNotify(const NMHDR& header);
  // The columns as wide as their headers (with room for the arrow) or their
  // widest text shown so far, whichever is wider: they never narrow while
  // the operator types or sorts. Fitting the window: wide enough for them all.
  void FitColumns();
  void FitWindow();
  // The actions' entries into menu (the catalogue's menu, or the whole list
  // of them with a separator between the menus when menu is none).
  void FillMenu(HMENU popup, std::optional<CatalogueMenu> menu) const;
  // The rows' context menu at screen point (x, y), or by the selected row
  // when the keyboard asked for it (-1, -1).
  void ActionsMenu(int x, int y);

  CatalogueListPresenter* presenter_ = nullptr;
  HWND label_ = nullptr;
  HWND filter_ = nullptr;
  HWND list_ = nullptr;
  std::array<HMENU, kCatalogueMenuTitles.size()> menus_{};

  std::vector<ShownRow> rows_;        // as shown
  std::vector<ActionState> actions_;  // as shown
  std::array<int, kListColumns> widths_{};
  bool fit_window_ = false;  // made, not yet as wide as its columns
  int showing_ = 0;          // inside a change of ours: the ListView's notes are not the operator's
};

}  // namespace diz::win32
