// CatalogueListWindow: "Каталог двигателей", the catalogue as a list to find
// an engine in, a modeless window owned by the calculator's window. It only
// wires handlers/catalogue_list.h: a filter edit named by the label before it
// (kListFilterName), a report-view ListView with the core's eight columns
// (kListHeaders), its rows in the core's order (ListOrder), a slot this run
// stored into marked (kListStoredMark after its number).
//
//   CatalogueListWindow list(instance, run, [&](const std::string& text) {
//     SetControlText(slot_chooser, text);   // "6": the chooser's change handler runs
//   });
//   list.Open(main_window);   // shown, the filter with the focus; again: brought forward
//   list.Refresh();           // after each handler run: stores and the separator followed
//
// Keys, taken through TakeKeys in the event loop: Tab between the filter and
// the list, Down from the filter into the list, Enter picks the selected row
// (as does a double click on a row), Escape closes. A click on a column
// header sorts by that column, a second click on it the other way round; the
// header shows the sort's arrow. Texts are Windows-1251 in the core,
// converted here at the edge (win32_text.h).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "handlers/catalogue_list.h"

namespace diz::win32 {

class CatalogueListWindow {
 public:
  // run: the catalogue listed, which must outlive the window; pick: what
  // picking a row types into the slot chooser (PickedSlotText, Windows-1251).
  CatalogueListWindow(HINSTANCE instance, const RunCatalogue& run,
                      std::function<void(const std::string&)> pick);
  ~CatalogueListWindow();
  CatalogueListWindow(const CatalogueListWindow&) = delete;
  CatalogueListWindow& operator=(const CatalogueListWindow&) = delete;

  // Makes and shows the window over owner, or brings it forward when it is
  // open; the filter gets the focus.
  void Open(HWND owner);
  // The rows read again from the catalogue, filter, sort and selection kept;
  // nothing when the window is closed.
  void Refresh();
  // The event loop's look at a message for the window: its dialog keys. True when taken.
  bool TakeKeys(MSG& msg);

  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK FilterProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                     DWORD_PTR self);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void Build();
  void Layout(int dpi);
  void Place();
  // The list's items again: the rows the filter lets through, in the sort's
  // order; the selected slot stays selected while it is shown.
  void Fill();
  void FitColumns();
  void ShowSortArrow();
  void SortBy(ListColumn column);
  // Picks the row of the list's item (its slot's chooser text typed), after
  // the present message.
  void PickItem(int item);
  int SelectedItem() const;
  void SelectItem(int item);

  HINSTANCE instance_;
  const RunCatalogue& run_;
  std::function<void(const std::string&)> pick_;

  HWND hwnd_ = nullptr;
  HWND label_ = nullptr;
  HWND filter_ = nullptr;
  HWND list_ = nullptr;
  HWND focus_ = nullptr;  // the control to get the focus when the window is activated
  HFONT font_ = nullptr;
  int dpi_ = 96;

  std::vector<CatalogueRow> rows_;
  std::vector<std::size_t> shown_;  // indexes into rows_, the list's items in order
  ListSort sort_;
};

}  // namespace diz::win32
