/*
 * Shows the catalogue's rows, sort, selection and actions as the presenter dictates, and turns
 * window messages back into calls on that presenter. ShowWindow() creates the window on demand,
 * WM_CREATE builds the controls, and Layout() measures the columns before Place() sets the
 * positions. Whatever the code here changes in the controls is bracketed by showing_ where the
 * control would report it, so that the echo isn't taken for the operator's input. Keys pass
 * through a subclass procedure on the filter and the list before the controls see them. Destroying
 * the window clears its handles and rows but keeps the actions, from which the next window fills
 * its menus.
 */
#include "win32/catalogue_list_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "win32/controls.h"
#include "win32/file_dialog.h"
#include "win32/window_text.h"

namespace diz::win32 {

namespace {

constexpr wchar_t kClassName[] = L"CatalogueListWindow";

// The window at 96 dpi: its outer size, the margin around the controls, the
// label's and the filter's heights, the gap between the filter and the list;
// a column's padding and the room for its header's arrow.
constexpr int kWidth = 660, kHeight = 440;
constexpr int kMargin = 8, kLabelHeight = 16, kFilterHeight = 21, kGap = 8;
constexpr int kPadding = 14, kArrow = 18;

// The ListView's column of the list's column c (win32/controls.h).
constexpr int SubItemOf(int column) {
  return ListViewColumn(static_cast<ListColumn>(column));
}
// The ListView index of the first list column. OnNotify subtracts it to get from a subitem back to
// a list column, which holds as long as ListViewColumn is a plain shift.
constexpr int kPlaceholders = SubItemOf(0);

std::optional<ListKey> ListKeyOf(WPARAM key) {
  switch (key) {
    case VK_UP:
      return ListKey::kUp;
    case VK_DOWN:
      return ListKey::kDown;
    case VK_PRIOR:
      return ListKey::kPageUp;
    case VK_NEXT:
      return ListKey::kPageDown;
    case VK_HOME:
      return ListKey::kHome;
    case VK_END:
      return ListKey::kEnd;
    case VK_RETURN:
      return ListKey::kEnter;
    case VK_ESCAPE:
      return ListKey::kEscape;
    default:
      return std::nullopt;
  }
}

bool Pressed(int key) {
  // The high bit, and so a negative value, means down. GetKeyState answers for the moment of the
  // message being handled, not for the keyboard as it is now.
  return GetKeyState(key) < 0;
}

// A list key as the presenter takes it: without Ctrl, Alt or Shift.
std::optional<ListKey> PlainListKey(WPARAM key) {
  // With a modifier the key stays with the control: Shift+Home, say, still extends the selection
  // in the filter.
  if (Pressed(VK_CONTROL) || Pressed(VK_MENU) || Pressed(VK_SHIFT)) return std::nullopt;
  return ListKeyOf(key);
}

// A column's format: its texts aligned as ListColumnAlignment says.
int ColumnFormat(int column) {
  return ListColumnAlignment(static_cast<ListColumn>(column)) == CellAlignment::kRight
             ? LVCFMT_RIGHT
             : LVCFMT_LEFT;
}

}  // namespace

// Comes before the first ShowWindow(): Create() places the window by owner_, and Handle() and
// KeysProc use presenter_ without a null test.
void CatalogueListWindow::Attach(CatalogueListPresenter& presenter, HWND owner) {
  presenter_ = &presenter;
  owner_ = owner;
  close_ = [&presenter] { presenter.Close(); };
}

bool CatalogueListWindow::TakeKeys(MSG& msg) {
  if (!Holds(msg.hwnd)) return false;
  // IsDialogMessageW dispatches the message itself, so after true the event loop must not
  // translate or dispatch it again.
  return IsDialogMessageW(hwnd_, &msg) != 0;
}

// ---------------------------------------------------------------------------
// The view

void CatalogueListWindow::ShowWindow(const std::string& filter) {
  if (!hwnd_) Create();
  if (!hwnd_) return;
  if (ControlText(filter_) != filter) {
    ++showing_;  // not the operator's change: no SetFilter
    SetControlText(filter_, filter);
    --showing_;
  }
  ::ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(filter_);
  // The whole text is selected, so the first character typed replaces the old filter.
  SendMessageW(filter_, EM_SETSEL, 0, -1);
}

void CatalogueListWindow::CloseWindow() {
  // WM_NCDESTROY, handled below, then resets the members that belong to the window.
  DestroyTop();
}

void CatalogueListWindow::ShowRows(const std::vector<ShownRow>& rows) {
  // Rows that come while there is no list are dropped, not kept as the actions are, so they have
  // to be shown after ShowWindow().
  if (!list_) return;
  rows_ = rows;
  // A count and not a flag, so that one bracketed change may run inside another without ending it
  // early.
  ++showing_;
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(list_);
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const int item = static_cast<int>(n);
    // The first cell goes in twice: here as the item's own text, under the placeholder of no
    // width, where the ListView's type-ahead searches, and in the loop below into its visible
    // column.
    std::wstring slot = Wide(rows[n].cells[0]);
    LVITEMW first{};
    first.mask = LVIF_TEXT | LVIF_PARAM;
    first.iItem = item;
    first.pszText = slot.data();
    first.lParam = rows[n].slot;
    ListView_InsertItem(list_, &first);
    for (int i = 0; i < kListColumns; ++i) {
      std::wstring text = Wide(rows[n].cells[static_cast<std::size_t>(i)]);
      ListView_SetItemText(list_, item, SubItemOf(i), text.data());
    }
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on doesn't paint what changed meanwhile, hence the explicit repaint.
  InvalidateRect(list_, nullptr, TRUE);
  --showing_;
  FitColumns();
  // Once per window, with its first rows, and after FitColumns(), whose widths it adds up.
  if (fit_window_) FitWindow();
}

void CatalogueListWindow::ShowSort(ListColumn column, bool ascending) {
  if (!list_) return;
  const HWND header = ListView_GetHeader(list_);
  for (int i = 0; i < kListColumns; ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    // The format is read, changed and written back, so the column's alignment survives. Both arrow
    // bits are cleared in every column first, which takes the arrow off the column sorted before.
    Header_GetItem(header, SubItemOf(i), &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == static_cast<int>(column)) item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
    Header_SetItem(header, SubItemOf(i), &item);
  }
}

void CatalogueListWindow::ShowSelection(int row) {
  if (!list_) return;
  ++showing_;
  if (row < 0) {
    // Index -1 addresses every item at once: a negative row leaves nothing selected or focused.
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  } else {
    ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list_, row, FALSE);
  }
  --showing_;
}

void CatalogueListWindow::FocusFilter() {
  if (filter_) SetFocus(filter_);
}

void CatalogueListWindow::FocusRows() {
  if (list_) SetFocus(list_);
}

int CatalogueListWindow::RowsPerPage() const {
  // At least 1, also for a list too low to hold a whole row, so a page is never zero rows.
  return list_ ? std::max(1, ListView_GetCountPerPage(list_)) : 1;
}

void CatalogueListWindow::ShowActions(const std::vector<ActionState>& actions) {
  // Kept even when there is no window: Create() passes them in again to fill the new menus.
  actions_ = actions;
  if (!hwnd_) return;
  for (std::size_t m = 0; m < menus_.size(); ++m) {
    while (GetMenuItemCount(menus_[m]) > 0) DeleteMenu(menus_[m], 0, MF_BYPOSITION);
    // m is both the index of the title and the CatalogueMenu value, so the enum must keep the
    // order of kCatalogueMenuTitles.
    FillMenu(menus_[m], static_cast<CatalogueMenu>(m));
  }
  DrawMenuBar(hwnd_);
}

std::optional<std::string> CatalogueListWindow::AskCsvPath(bool save, std::string_view title,
                                                           std::string_view proposed_name,
                                                           const ReportFileKind& kind) {
  return AskFilePath(hwnd_ ? hwnd_ : owner_, save ? FileDialog::kSave : FileDialog::kOpen, title,
                     proposed_name, {kind});
}

// ---------------------------------------------------------------------------
// The window

void CatalogueListWindow::Create() {
  // Over the owner, a little down and to the right of its top-left corner.
  const diz::Place place = BesideOwner(40, kWidth, kHeight);
  HMENU bar = CreateMenu();
  for (std::size_t m = 0; m < menus_.size(); ++m) {
    menus_[m] = CreatePopupMenu();
    // The title's first letter with Alt opens the menu.
    const std::wstring title = L"&" + Wide(kCatalogueMenuTitles[m]);
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menus_[m]), title.c_str());
  }
  if (!CreateTop({kClassName, 0}, Wide(kListTitle), WS_OVERLAPPEDWINDOW, place, owner_)) {
    // No window has taken the bar yet, so it is freed here, and the popups appended to it go with
    // it. After SetMenu the window owns them all.
    DestroyMenu(bar);
    return;
  }
  // Before the layout, because the bar takes its height from the client area that Place() divides.
  SetMenu(hwnd_, bar);
  Layout(WindowDpi());
  ShowActions(actions_);
  fit_window_ = true;
}

LRESULT CatalogueListWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // Build() gives hwnd_ as the parent, so it has to be set by the time WM_CREATE arrives.
      Build();
      return 0;
    case WM_SIZE:
      Place();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wp) == kListFilterId && HIWORD(wp) == EN_CHANGE) {
        if (!showing_) presenter_->SetFilter(ControlText(filter_));
        return 0;
      }
      // The dialog navigation turns an Escape no control claims into IDCANCEL. KeysProc claims the
      // plain Escape, so one with a modifier can still end up here.
      if (LOWORD(wp) == IDCANCEL) {
        presenter_->Close();
        return 0;
      }
      // Serves the menu bar and the context menu alike, since ActionsMenu() sends its choice
      // through this same case.
      for (const CatalogueActionEntry& entry : kCatalogueActions) {
        if (LOWORD(wp) == CatalogueCommandId(entry.action)) {
          presenter_->Take(entry.action);
          return 0;
        }
      }
      break;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wp) != list_) break;
      ActionsMenu(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_NCDESTROY:
      // With the handles null, the view's calls between closing and reopening return early instead
      // of reaching dead windows. The widths go too, so a new window measures its columns afresh.
      label_ = filter_ = list_ = nullptr;
      menus_ = {};
      rows_.clear();
      widths_ = {};
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void CatalogueListWindow::Build() {
  auto make = [this](DWORD ex_style, const wchar_t* window_class, const wchar_t* text, DWORD style,
                     int id) {
    // Made with no size: Place() sets the positions. For a child window the menu argument carries
    // the control's id.
    return CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_,
                           nullptr);
  };
  INITCOMMONCONTROLSEX init{sizeof init, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&init);
  // The label right before the filter names it for a screen reader.
  label_ = make(0, L"STATIC", Wide(kListFilterName).c_str(), SS_LEFT | SS_NOPREFIX, 0);
  // The order of creation is the Tab order, filter and then rows; Place() passes SWP_NOZORDER and
  // so keeps it.
  filter_ = make(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kListFilterId);
  // LVS_SHOWSELALWAYS keeps the selected row marked while the focus is in the filter.
  list_ = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
               WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, kListViewId);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (HWND keys : {filter_, list_}) {
    // The raw pointer to this object stays with each control until KeysProc removes itself at
    // WM_NCDESTROY.
    SetWindowSubclass(keys, KeysProc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  // A ListView always aligns its column 0 to the left. This empty one, zero wide, takes that place
  // so that the first real column can be aligned to the right.
  LVCOLUMNW placeholder{};
  placeholder.mask = LVCF_WIDTH;
  ListView_InsertColumn(list_, 0, &placeholder);
  for (int i = 0; i < kListColumns; ++i) {
    std::wstring header = Wide(kListHeaders[static_cast<std::size_t>(i)]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = ColumnFormat(i);
    column.pszText = header.data();
    column.iSubItem = SubItemOf(i);
    ListView_InsertColumn(list_, SubItemOf(i), &column);
  }
}

void CatalogueListWindow::Layout(int dpi) {
  // The font comes first, as FitColumns() measures with the one the list holds. The old widths are
  // pixels of the former dpi and would otherwise keep the columns from narrowing.
  TakeFont(dpi);
  widths_ = {};
  FitColumns();
  Place();
}

void CatalogueListWindow::Place() {
  if (!list_) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int margin = Scaled(kMargin, dpi_);
  // Clamped at zero, as is the list's height, for a client area smaller than the margins. At 96
  // dpi a client of 600 by 400 gives a width of 584, the filter at 26, and the list at 55 with a
  // height of 337.
  const int width = std::max<int>(0, client.right - 2 * margin);
  int top = margin;
  SetWindowPos(label_, nullptr, margin, top, width, Scaled(kLabelHeight, dpi_),
               SWP_NOZORDER | SWP_NOACTIVATE);
  top += Scaled(kLabelHeight, dpi_) + Scaled(2, dpi_);
  SetWindowPos(filter_, nullptr, margin, top, width, Scaled(kFilterHeight, dpi_),
               SWP_NOZORDER | SWP_NOACTIVATE);
  top += Scaled(kFilterHeight, dpi_) + Scaled(kGap, dpi_);
  SetWindowPos(list_, nullptr, margin, top, width, std::max<int>(0, client.bottom - top - margin),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CatalogueListWindow::FitColumns() {
  if (!list_) return;
  const HDC dc = GetDC(list_);
  // A fresh DC has the system font, so the list's own is selected for measuring, and the former
  // one put back before the DC is released.
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0)));
  const auto width_of = [dc](std::string_view cp1251) {
    const std::wstring text = Wide(cp1251);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  for (std::size_t i = 0; i < widths_.size(); ++i) {
    // widths_ holds the width without padding. At 96 dpi a header of 40 needs 58 with its arrow; a
    // cell of 70 raises that to 70, and the column is set to 84. Later rows of at most 70 change
    // nothing, so a width the operator dragged also stays until a wider text comes.
    int width = std::max(widths_[i], width_of(kListHeaders[i]) + Scaled(kArrow, dpi_));
    for (const ShownRow& row : rows_) width = std::max(width, width_of(row.cells[i]));
    if (width == widths_[i]) continue;
    widths_[i] = width;
    ListView_SetColumnWidth(list_, SubItemOf(static_cast<int>(i)), width + Scaled(kPadding, dpi_));
  }
  SelectObject(dc, old);
  ReleaseDC(list_, dc);
}

void CatalogueListWindow::FitWindow() {
  fit_window_ = false;
  // Wide enough for every column beside the vertical scroll bar, with no
  // scrolling sideways.
  RECT list{}, outer{};
  GetWindowRect(list_, &list);
  GetWindowRect(hwnd_, &outer);
  int columns = 0;
  for (int i = 0; i < kListColumns; ++i) columns += ListView_GetColumnWidth(list_, SubItemOf(i));
  const int edges = 2 * GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi_));
  const int bar = GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(dpi_));
  // With columns of 700, a bar of 17, edges of 4 and 2 to spare, 723 are wanted; a list 640 wide
  // makes the window 83 wider. It never gets narrower here.
  const int wanted = columns + bar + edges + Scaled(2, dpi_);
  const int width = outer.right - outer.left + std::max<int>(0, wanted - (list.right - list.left));
  // Moved left as far as it takes to stay on the owner's screen.
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  int left = outer.left;
  if (GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &screen)) {
    // On a work area from 0 to 1920, a window 753 wide at 1300 moves to 1167. If it is wider than
    // the screen, the outer max keeps its left edge in view.
    left = std::max<int>(screen.rcWork.left, std::min<int>(left, screen.rcWork.right - width));
  }
  // The new size brings WM_SIZE, and Place() then widens the list to match.
  SetWindowPos(hwnd_, nullptr, left, outer.top, width, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CatalogueListWindow::OnNotify(const NMHDR& header) {
  if (header.hwndFrom == ListView_GetHeader(list_)) {
    // The placeholder keeps its width of none.
    switch (header.code) {
      case HDN_BEGINTRACKW:
      case HDN_BEGINTRACKA:
      case HDN_DIVIDERDBLCLICKW:
      case HDN_DIVIDERDBLCLICKA:
        // A nonzero result refuses the drag of the divider.
        return reinterpret_cast<const NMHEADERW&>(header).iItem < kPlaceholders;
    }
    return 0;
  }
  if (header.hwndFrom == list_) {
    switch (header.code) {
      case NM_CLICK: {
        const int item = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        // A click beside the rows leaves the selected one as it was.
        if (item >= 0) {
          // Pressing the button on another row has already reported LVN_ITEMCHANGED, so Select can
          // get the same row twice for one click.
          presenter_->Select(item);
        } else {
          ShowSelection(presenter_->selected());
        }
        return 0;
      }
      case NM_DBLCLK: {
        const int item = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        if (item >= 0) presenter_->Pick(item);
        return 0;
      }
      case LVN_ITEMCHANGED: {
        // The ListView's own change of the selection (its type-ahead): the presenter's.
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Just the step from unselected to selected counts: the row losing the selection and
        // changes of focus alone are passed over, as is index -1, which stands for all items.
        if (!showing_ && change.iItem >= 0 && (change.uChanged & LVIF_STATE) &&
            (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED)) {
          presenter_->Select(change.iItem);
        }
        return 0;
      }
      case LVN_COLUMNCLICK: {
        // A click on the placeholder's header comes out negative and sorts nothing.
        const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem - kPlaceholders;
        if (column >= 0) presenter_->SortBy(static_cast<ListColumn>(column));
        return 0;
      }
    }
  }
  return 0;
}

void CatalogueListWindow::FillMenu(HMENU popup, std::optional<CatalogueMenu> menu) const {
  std::optional<CatalogueMenu> last;
  for (const ActionState& action : actions_) {
    if (menu && action.menu != *menu) continue;
    // A separator goes in wherever the menu differs from the entry before: menus A, A, B give one,
    // before B, while A, B, A would give two, so actions_ should come grouped. Filling a single
    // menu adds none.
    if (last && *last != action.menu) AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    last = action.menu;
    std::wstring text = Wide(action.text);
    if (!action.keys.empty()) text += L"\t" + Wide(action.keys);
    AppendMenuW(popup, MF_STRING | (action.enabled ? 0 : MF_GRAYED),
                static_cast<UINT_PTR>(CatalogueCommandId(action.action)), text.c_str());
  }
}

void CatalogueListWindow::ActionsMenu(int x, int y) {
  POINT at = MenuPoint(list_, x, y);
  // From the keyboard: by the selected row, where it is in sight.
  RECT row{};
  const int selected = presenter_->selected();
  // Both coordinates are -1 when the keyboard asked. A row scrolled off above has a negative top,
  // and the point from MenuPoint stands.
  if (x == -1 && y == -1 && selected >= 0 &&
      ListView_GetItemRect(list_, selected, &row, LVIR_BOUNDS) && row.top >= 0) {
    at = {row.left + Scaled(8, dpi_), row.top + Scaled(8, dpi_)};
    ClientToScreen(list_, &at);
  }
  HMENU menu = CreatePopupMenu();
  FillMenu(menu, std::nullopt);
  // TPM_RETURNCMD hands back the chosen id instead of sending WM_COMMAND, and 0 when the menu is
  // dismissed. The menu is thus destroyed before the action runs.
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  if (chosen) Handle(WM_COMMAND, chosen, 0);
}

LRESULT CALLBACK CatalogueListWindow::KeysProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                               DWORD_PTR self_ptr) {
  auto* self = reinterpret_cast<CatalogueListWindow*>(self_ptr);
  switch (msg) {
    case WM_GETDLGCODE: {
      // The list keys come here, not to the dialog navigation (Enter, Escape).
      LRESULT code = DefSubclassProc(hwnd, msg, wp, lp);
      const auto* m = reinterpret_cast<const MSG*>(lp);
      if (m && m->message == WM_KEYDOWN && PlainListKey(m->wParam)) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN:
      if (const auto key = PlainListKey(wp)) {
        // A key the presenter doesn't take falls through to the control's own handling, such as
        // Home moving the caret in the filter.
        const bool taken = hwnd == self->filter_ ? self->presenter_->KeyInFilter(*key)
                                                 : self->presenter_->KeyInRows(*key);
        if (taken) return 0;
      }
      break;
    case WM_CHAR:
      // Enter's and Escape's characters: their keys went to the presenter.
      if (wp == L'\r' || wp == L'\n' || wp == 0x1B) return 0;
      break;
    case WM_NCDESTROY:
      // A subclass has to be removed before its window is gone; the message still goes on down the
      // chain below.
      RemoveWindowSubclass(hwnd, KeysProc, 1);
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace diz::win32
