/*
 * Turns the list window's events into changes of filter, sort and selection, and the catalogue's
 * actions into calls on the run and the form. Refresh reads rows_ from the run, then Reorder
 * filters and sorts them into shown_ and hands that to the view. The selection is held as a slot
 * number, not a row index, so it survives reordering. Changes made elsewhere come back through the
 * two watches, which call Refresh; it does nothing until Open has set open_.
 */
#include "handlers/catalogue_list_presenter.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "catalogue/catalogue_csv.h"
#include "catalogue/record.h"
#include "report/messages.h"
#include "text/cp1251.h"

namespace diz {

namespace {

constexpr Cp1251Literal kDash = "–";

// A key of 0 means none: 'Y' with 'Z' gives "Ctrl+Y, Ctrl+Shift+Z", 'Z' with 0 gives "Ctrl+Z", and
// two zeros give "".
std::string KeysText(const CatalogueActionEntry& entry) {
  std::string keys;
  if (entry.ctrl_key) keys = std::string("Ctrl+") + entry.ctrl_key;
  if (entry.shift_ctrl_key) {
    keys += (keys.empty() ? "" : ", ") + std::string("Ctrl+Shift+") + entry.shift_ctrl_key;
  }
  return keys;
}

// With no slots the text comes back bare, which is how an undo with nothing to take back reads.
std::string WithSlots(std::string_view text, const std::vector<int>& slots) {
  std::string out(text);
  if (slots.empty()) return out;
  out += slots.size() == 1 ? catalogue_actions::kIntoSlot.view()
                           : catalogue_actions::kIntoSlots.view();
  return out + SlotsText(slots);
}

// Cuts after the last separator of either kind, so "a/b\c.csv" gives "c.csv"; a path without one
// is returned whole.
std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The message is converted before joining, so the whole string is in Windows-1251.
std::string WithDetail(std::string_view text, const std::exception& e) {
  return std::string(text) + ": " + Utf8ToCp1251(ErrorMessage(e));
}

}  // namespace

std::string SlotsText(const std::vector<int>& slots) {
  std::string out;
  for (std::size_t i = 0; i < slots.size();) {
    // end stops at the last slot of the consecutive run that starts at i. For {1, 2, 3, 5} the
    // first pass has i = 0 and end = 2, writes "1–3" and goes on at index 3.
    std::size_t end = i;
    while (end + 1 < slots.size() && slots[end + 1] == slots[end] + 1) ++end;
    if (!out.empty()) out += ", ";
    out += std::to_string(slots[i]);
    // A run of two is not joined: {7, 8} has end - i = 1, so 7 is written alone and 8 on the next
    // pass, giving "7, 8".
    if (end - i >= 2) {
      out += std::string(kDash.view()) + std::to_string(slots[end]);
      i = end + 1;
    } else {
      i += 1;
    }
  }
  return out;
}

// ExportCsv comes here only when SavesByDownload() is true, so a view that overrides that must
// override this too.
void CatalogueListView::Download(const std::string&, const std::string&) {
  throw std::logic_error("this view saves into files");
}

CatalogueListPresenter::CatalogueListPresenter(RunCatalogue& run, FormHandlers& form,
                                               CatalogueListView& view, ListWindowKind kind,
                                               FileAccess files)
    : run_(run), form_(form), view_(view), kind_(kind), files_(files) {
  // Both callbacks hold this, so the destructor has to take them back.
  run_watch_ = run_.Watch([this] { Refresh(); });
  form_watch_ = form_.Watch([this] { Refresh(); });
}

CatalogueListPresenter::~CatalogueListPresenter() {
  run_.Unwatch(run_watch_);
  form_.Unwatch(form_watch_);
}

void CatalogueListPresenter::Open() {
  // Set before Refresh, which returns at once while the window is closed. The filter and sort of
  // an earlier opening are still held and are shown again.
  open_ = true;
  view_.ShowWindow(filter_);
  view_.ShowSort(sort_.column, sort_.ascending);
  Refresh();
  view_.FocusFilter();
}

void CatalogueListPresenter::Close() {
  if (!open_) return;
  // Cleared before the view is called, so a view that reports its closing back into Close finds
  // nothing left to do.
  open_ = false;
  view_.CloseWindow();
}

int CatalogueListPresenter::selected() const {
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i].slot == selected_slot_) return static_cast<int>(i);
  }
  return -1;
}

void CatalogueListPresenter::Refresh() {
  if (!open_) return;
  rows_ = CatalogueRows(run_, form_.separator());
  Reorder();
  view_.ShowActions(Actions());
}

// ListOrder gives indexes into rows_, so a change of filter or sort needs no new read of the run.
void CatalogueListPresenter::Reorder() {
  shown_.clear();
  for (std::size_t i : ListOrder(rows_, filter_, sort_)) {
    const CatalogueRow& row = rows_[i];
    ShownRow shown{row.slot, row.stored, row.texts};
    // The mark goes onto the copy only; rows_ keeps the plain text that filtering, sorting and
    // picking work from.
    if (row.stored) shown.cells[0] += kListStoredMark;
    shown_.push_back(std::move(shown));
  }
  // A selected slot that the filter has hidden gives way to the first row shown, or to 0 when no
  // row is left.
  if (selected() < 0) selected_slot_ = shown_.empty() ? 0 : shown_.front().slot;
  view_.ShowRows(shown_);
  view_.ShowSelection(selected());
}

// While the window is closed the text is only kept, for the next Open.
void CatalogueListPresenter::SetFilter(const std::string& text) {
  filter_ = text;
  selected_slot_ = 0;  // the first row shown
  if (open_) Reorder();
}

void CatalogueListPresenter::SortBy(ListColumn column) {
  // The same column again flips the direction; another column starts ascending.
  sort_ = {column, sort_.column == column ? !sort_.ascending : true};
  if (!open_) return;
  view_.ShowSort(sort_.column, sort_.ascending);
  Reorder();
}

// A row out of range is ignored and the selection stays.
void CatalogueListPresenter::SelectRow(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  selected_slot_ = shown_[static_cast<std::size_t>(row)].slot;
  view_.ShowSelection(row);
}

void CatalogueListPresenter::Select(int row) {
  SelectRow(row);
}

void CatalogueListPresenter::Pick(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  SelectRow(row);
  // The search finds its row, since Reorder builds shown_ from rows_.
  const auto picked = std::find_if(rows_.begin(), rows_.end(), [this](const CatalogueRow& r) {
    return r.slot == selected_slot_;
  });
  // Taken before the form is touched: typing into the chooser can bring a Refresh through the
  // watch, which replaces rows_ and leaves picked dangling.
  const std::string text = PickedSlotText(*picked);
  if (kind_ == ListWindowKind::kModal) Close();
  form_.TypeIntoChooser(Chooser::kSlot, text);
}

bool CatalogueListPresenter::KeyInFilter(ListKey key) {
  switch (key) {
    case ListKey::kDown:
      // False leaves the key to the toolkit; with no rows there is nothing to move the focus onto.
      if (shown_.empty()) return false;
      view_.FocusRows();
      return true;
    case ListKey::kEnter:
      if (selected() < 0) return false;
      Pick(selected());
      return true;
    case ListKey::kEscape:
      Close();
      return true;
    default:
      return false;
  }
}

bool CatalogueListPresenter::KeyInRows(ListKey key) {
  const int at = selected();
  const int last = static_cast<int>(shown_.size()) - 1;
  // Handled before the check for a selection, so that Escape closes an empty list too.
  if (key == ListKey::kEscape) {
    Close();
    return true;
  }
  if (at < 0) return false;
  // At least 1, so paging still moves in a list showing one row or none. With 20 rows visible the
  // step is 19: Page Down from row 5 goes to row 24, or to the last row if that comes first.
  const int page = std::max(1, view_.RowsPerPage() - 1);
  switch (key) {
    case ListKey::kUp:
      if (at == 0) {
        view_.FocusFilter();
      } else {
        SelectRow(at - 1);
      }
      return true;
    case ListKey::kDown:
      SelectRow(std::min(at + 1, last));
      return true;
    case ListKey::kPageUp:
      SelectRow(std::max(at - page, 0));
      return true;
    case ListKey::kPageDown:
      SelectRow(std::min(at + page, last));
      return true;
    case ListKey::kHome:
      SelectRow(0);
      return true;
    case ListKey::kEnd:
      SelectRow(last);
      return true;
    case ListKey::kEnter:
      Pick(at);
      return true;
    case ListKey::kEscape:
      break;
  }
  return true;
}

std::vector<ActionState> CatalogueListPresenter::Actions() const {
  std::vector<ActionState> states;
  for (const CatalogueActionEntry& entry : kCatalogueActions) {
    // Starts from the table's text and enabled; the switch changes only what depends on the run or
    // the chosen slot.
    ActionState state{entry.action, entry.menu, std::string(entry.text), true, KeysText(entry)};
    switch (entry.action) {
      case CatalogueAction::kUndo:
        state.text = WithSlots(entry.text, run_.UndoSlots());
        state.enabled = !run_.UndoSlots().empty();
        break;
      case CatalogueAction::kRedo:
        state.text = WithSlots(entry.text, run_.RedoSlots());
        state.enabled = !run_.RedoSlots().empty();
        break;
      case CatalogueAction::kBuiltIn:
        state.text += " " + std::to_string(form_.ChosenSlot());
        break;
      case CatalogueAction::kImportCsv:
      case CatalogueAction::kExportCsv:
        break;
    }
    states.push_back(std::move(state));
  }
  return states;
}

std::optional<CatalogueAction> CatalogueListPresenter::ActionOfKey(char key, bool shift) {
  for (const CatalogueActionEntry& entry : kCatalogueActions) {
    // The test for 0 keeps a zero key from matching entries that have no key. 'Z' with shift
    // passes over undo, whose second key is 0, and finds redo.
    if (key == (shift ? entry.shift_ctrl_key : entry.ctrl_key) && key != 0) return entry.action;
  }
  return std::nullopt;
}

void CatalogueListPresenter::Take(CatalogueAction action) {
  switch (action) {
    case CatalogueAction::kUndo:
      ShowAgain(run_.Undo());
      return;
    case CatalogueAction::kRedo:
      ShowAgain(run_.Redo());
      return;
    case CatalogueAction::kBuiltIn: {
      const int k = form_.ChosenSlot();
      run_.Store(k, dvi_.slot(k));
      ShowAgain({k});
      return;
    }
    case CatalogueAction::kImportCsv:
      ImportFromFile();
      return;
    case CatalogueAction::kExportCsv:
      ExportCsv();
      return;
  }
}

void CatalogueListPresenter::ShowAgain(const std::vector<int>& changed) {
  // Only a change to the slot on screen reruns the chooser's handler; otherwise the report stays
  // as it is.
  if (std::find(changed.begin(), changed.end(), form_.ChosenSlot()) != changed.end()) {
    form_.Run(kMaindizForm.ChooserControl(Chooser::kSlot).handler);
  }
}

void CatalogueListPresenter::ImportFromFile() {
  const std::optional<std::string> path =
      view_.AskCsvPath(false, catalogue_actions::kImportTitle.view(), kCsvFileName, kCsvKind);
  // No path means the dialog was cancelled, which is not an error.
  if (!path) return;
  std::string bytes;
  try {
    bytes = files_.read_csv(*path);
  } catch (const std::exception& e) {
    form_.ShowError(WithDetail(catalogue_actions::kNotRead.view(), e));
    return;
  }
  // The path is UTF-8, while ImportCsv takes the name in Windows-1251.
  ImportCsv(bytes, Utf8ToCp1251(FileNameOf(*path)));
}

void CatalogueListPresenter::ImportCsv(std::string_view bytes, const std::string& name) {
  const CsvRows in = ReadCatalogueCsv(bytes, Cp1251ToUtf8(name));
  // All or nothing: a single error returns before anything is stored, and all errors are shown
  // together, one to a line.
  if (!in.errors.empty()) {
    std::string text;
    for (const std::string& error : in.errors) text += (text.empty() ? "" : "\n") + error;
    form_.ShowErrorText(Utf8ToCp1251(text));
    return;
  }
  StoreCsvRows(in.rows, run_);
  std::vector<int> slots;
  for (const CsvRow& row : in.rows) slots.push_back(row.slot);
  ShowAgain(slots);
}

void CatalogueListPresenter::ExportCsv() {
  CsvWriteOptions options;
  // The file's decimal sign follows the separator the form uses.
  options.decimal_comma = form_.separator() == ',';
  const std::string csv = CatalogueCsv(run_.working(), options);
  // Asked before the path dialog, since a download needs no path.
  if (view_.SavesByDownload()) {
    view_.Download(std::string(kCsvFileName), csv);
    return;
  }
  const std::optional<std::string> path =
      view_.AskCsvPath(true, catalogue_actions::kExportTitle.view(), kCsvFileName, kCsvKind);
  if (!path) return;
  try {
    files_.write(*path, csv);
  } catch (const std::exception& e) {
    form_.ShowError(WithDetail(catalogue_actions::kNotWritten.view(), e));
  }
}

}  // namespace diz
