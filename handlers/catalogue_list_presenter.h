// The catalogue's window, once for every front end: the list of the 90 slots
// to find an engine in, what its keys, clicks and header clicks do, what
// picking a row does, and the catalogue's own actions (undo and redo of the
// run's stores, a slot back to its built-in engine, the catalogue as CSV both
// ways). A front end gives its list window as a CatalogueListView and hands it
// every event; its rows, their order and texts come from catalogue_list.h.
//
// Keys, one rule everywhere. In the filter field: Down goes onto the selected
// row, Enter picks it, Escape closes the window; after every change of the
// filter the first row shown is the selected one. On the rows: Up and Down,
// Page Up and Page Down (a page less one row), Home and End move the
// selection, Up from the first row goes back to the filter field, Enter picks
// the selected row, Escape closes. A click on a row selects it, a double click
// picks it. A click on a column's header sorts by that column, a second click
// on the same header the other way round; the selected row stays selected.
//
// Picking a row types its slot's number into the slot chooser, whose change
// handler then shows that slot's report (FormHandlers::TypeIntoChooser). A
// modal list (the page's dialog) closes after the pick; a modeless one (a
// desktop window beside the calculator) stays open on the picked row.
//
// The list follows the run's catalogue: after a store, an undo or a redo, a
// CSV import, a merge, and after the regional settings changed, its rows are
// read again and its selected row kept where it is still shown.
//
//   class View : public CatalogueListView { ... the toolkit's list window ... };
//   CatalogueListPresenter list(run, form, view, ListWindowKind::kModeless);
//   list.Open();                        // view.ShowWindow(""); 90 rows, slot 1 selected,
//                                       // the filter field focused
//   list.SetFilter("rnd");              // the RND engines' rows, the first selected
//   list.KeyInFilter(ListKey::kDown);   // the focus onto that row
//   list.KeyInRows(ListKey::kEnter);    // its slot typed into the slot chooser: its report
//   list.Take(CatalogueAction::kUndo);  // a store taken back; the slot on screen shown again
//   list.Actions()[0].text              // "Отменить запись в слот 6", or "Отменить запись",
//                                       // disabled, when nothing is left to undo
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/run_catalogue.h"
#include "handlers/catalogue_list.h"
#include "handlers/file_access.h"
#include "handlers/form_handlers.h"
#include "handlers/report_menu.h"
#include "text/cp1251_literal.h"

namespace diz {

enum class ListKey { kUp, kDown, kPageUp, kPageDown, kHome, kEnd, kEnter, kEscape };

// A page's dialog closes after a pick; a desktop window stays open.
enum class ListWindowKind { kModeless, kModal };

// The catalogue's actions, in the order the list window offers them.
enum class CatalogueAction { kUndo, kRedo, kBuiltIn, kImportCsv, kExportCsv };

namespace catalogue_actions {
inline constexpr Cp1251Literal kUndo = "Отменить запись";
inline constexpr Cp1251Literal kRedo = "Вернуть запись";
inline constexpr Cp1251Literal kBuiltIn = "Исходные данные слота";
inline constexpr Cp1251Literal kImportCsv = "Импорт CSV…";
inline constexpr Cp1251Literal kExportCsv = "Экспорт CSV…";
inline constexpr Cp1251Literal kIntoSlot = " в слот ";
inline constexpr Cp1251Literal kIntoSlots = " в слоты ";
inline constexpr Cp1251Literal kImportTitle = "Импорт CSV";
inline constexpr Cp1251Literal kExportTitle = "Экспорт CSV";
inline constexpr Cp1251Literal kCsvKind = "Таблица CSV";
inline constexpr Cp1251Literal kNotRead = "Не удалось прочитать CSV";
inline constexpr Cp1251Literal kNotWritten = "Не удалось записать CSV";
inline constexpr Cp1251Literal kEditMenu = "Правка";
inline constexpr Cp1251Literal kFileMenu = "Файл";
}  // namespace catalogue_actions

// The list window's two menus (the page's dialog: two groups of buttons), in
// this order, and their titles.
enum class CatalogueMenu { kEdit, kFile };
inline constexpr std::array<std::string_view, 2> kCatalogueMenuTitles = {
    catalogue_actions::kEditMenu.view(), catalogue_actions::kFileMenu.view()};

struct CatalogueActionEntry {
  CatalogueAction action;
  std::string_view text;  // without the slots it will change
  CatalogueMenu menu;
  char ctrl_key;        // with Ctrl where the focus is not in a text field; 0 for none
  char shift_ctrl_key;  // a second key with Ctrl and Shift; 0 for none
};

inline constexpr std::array<CatalogueActionEntry, 5> kCatalogueActions = {{
    {CatalogueAction::kUndo, catalogue_actions::kUndo.view(), CatalogueMenu::kEdit, 'Z', 0},
    {CatalogueAction::kRedo, catalogue_actions::kRedo.view(), CatalogueMenu::kEdit, 'Y', 'Z'},
    {CatalogueAction::kBuiltIn, catalogue_actions::kBuiltIn.view(), CatalogueMenu::kEdit, 0, 0},
    {CatalogueAction::kImportCsv, catalogue_actions::kImportCsv.view(), CatalogueMenu::kFile, 0, 0},
    {CatalogueAction::kExportCsv, catalogue_actions::kExportCsv.view(), CatalogueMenu::kFile, 0, 0},
}};

// The name of a file CSV is exported into, and its kind for the dialogs.
inline constexpr std::string_view kCsvFileName = "DVI.csv";
inline constexpr ReportFileKind kCsvKind = {catalogue_actions::kCsvKind.view(), ".csv"};

// An action as the window shows it now: its text naming the slots it will
// change ("Отменить запись в слот 6", "Вернуть запись в слоты 1–5, 7",
// "Исходные данные слота 6"), whether it can be taken, its keys' names.
struct ActionState {
  CatalogueAction action;
  CatalogueMenu menu = CatalogueMenu::kEdit;
  std::string text;
  bool enabled = true;
  std::string keys;  // "Ctrl+Z", "Ctrl+Y, Ctrl+Shift+Z", or ""
  friend bool operator==(const ActionState&, const ActionState&) = default;
};

// A row as the list shows it: the slot and its cells' texts, the slot's
// number followed by the stored mark where this run stored into it ("6*").
struct ShownRow {
  int slot = 0;
  bool stored = false;
  std::array<std::string, kListColumns> cells;
};

// A front end's list window.
class CatalogueListView {
 public:
  // The window shown (made, or brought forward), its filter field holding
  // filter (Windows-1251), focused, its text selected.
  virtual void ShowWindow(const std::string& filter) = 0;
  virtual void CloseWindow() = 0;
  // The rows, in order, replacing those shown.
  virtual void ShowRows(const std::vector<ShownRow>& rows) = 0;
  // The column sorted by, and which way, as the header shows it.
  virtual void ShowSort(ListColumn column, bool ascending) = 0;
  // The selected row (an index into the rows shown), made visible; -1: none.
  virtual void ShowSelection(int row) = 0;
  virtual void FocusFilter() = 0;
  // The focus onto the selected row.
  virtual void FocusRows() = 0;
  // How many rows the list shows at once (for Page Up and Page Down).
  virtual int RowsPerPage() const = 0;
  // The catalogue's actions as they stand now.
  virtual void ShowActions(const std::vector<ActionState>& actions) = 0;
  // The dialog of a CSV file to read (save false) or write (save true): its
  // title, proposed name and kind; the path (UTF-8), or none when cancelled.
  virtual std::optional<std::string> AskCsvPath(bool save, std::string_view title,
                                                std::string_view proposed_name,
                                                const ReportFileKind& kind) = 0;
  // A page has no folders: an export is handed over as a download instead.
  virtual bool SavesByDownload() const { return false; }
  virtual void Download(const std::string& name, const std::string& bytes);

 protected:
  ~CatalogueListView() = default;
};

class CatalogueListPresenter {
 public:
  // run: the catalogue listed and changed; form: the window's handlers (the
  // slot chooser a pick types into, the separator, the error box); view: the
  // list window. All must outlive this. files: how a CSV file is read and
  // written (file_access.h).
  CatalogueListPresenter(RunCatalogue& run, FormHandlers& form, CatalogueListView& view,
                         ListWindowKind kind, FileAccess files = PlatformFiles());
  ~CatalogueListPresenter();
  CatalogueListPresenter(const CatalogueListPresenter&) = delete;
  CatalogueListPresenter& operator=(const CatalogueListPresenter&) = delete;

  // The window shown, or brought forward; its rows read afresh.
  void Open();
  void Close();
  bool IsOpen() const { return open_; }

  // The operator's events in the window.
  void SetFilter(const std::string& text);  // the filter field's text changed
  void SortBy(ListColumn column);           // a click on a column's header
  void Select(int row);                     // a click on a row
  void Pick(int row);                       // a double click on a row
  // A key in the filter field, on the rows; true when it was taken (the
  // toolkit's own handling of it must then not follow).
  bool KeyInFilter(ListKey key);
  bool KeyInRows(ListKey key);

  // The catalogue's actions as they stand, and one of them taken.
  std::vector<ActionState> Actions() const;
  void Take(CatalogueAction action);
  // The action a key stands for where the focus is not in a text field:
  // ActionOfKey('Z', false) == kUndo, ('Y', false) and ('Z', true) == kRedo.
  static std::optional<CatalogueAction> ActionOfKey(char key, bool shift);
  // A CSV file's bytes read by the front end (the page's file input), named
  // name in the messages: its rows stored as one step, or its faults in the
  // error box and nothing stored.
  void ImportCsv(std::string_view bytes, const std::string& name);

  // What the window shows: the rows in order, the selected one (-1: none), the sort.
  const std::vector<ShownRow>& shown() const { return shown_; }
  int selected() const;
  const ListSort& sort() const { return sort_; }

 private:
  void Refresh();  // the rows read again from the run, selection kept
  void Reorder();  // the filter and the sort applied to the rows read
  void SelectRow(int row);
  // After an action changed slots: the slot on screen shown again when among them.
  void ShowAgain(const std::vector<int>& changed);
  void ImportFromFile();
  void ExportCsv();

  RunCatalogue& run_;
  FormHandlers& form_;
  CatalogueListView& view_;
  ListWindowKind kind_;
  FileAccess files_;
  int run_watch_ = 0, form_watch_ = 0;

  bool open_ = false;
  std::string filter_;
  ListSort sort_;
  std::vector<CatalogueRow> rows_;
  std::vector<ShownRow> shown_;
  int selected_slot_ = 0;  // 0: none
};

// Slot numbers as an entry names them, runs of three or more joined by a
// dash: SlotsText({6}) == "6", SlotsText({1, 2, 3, 5, 7, 8}) == "1–3, 5, 7, 8".
std::string SlotsText(const std::vector<int>& slots);

}  // namespace diz
