#include "win32/catalogue_list_window.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "handlers/form_design.h"
#include "text/numtext.h"
#include "win32/controls.h"
#include "win32/form_resources.h"
#include "win32/top_window.h"
#include "win32/window_text.h"

namespace diz::win32 {

namespace {

constexpr wchar_t kClassName[] = L"CatalogueListWindow";
constexpr UINT kPickMessage = WM_APP + 2;  // wp: the slot picked

// The window at 96 dpi: its outer size, the margin around the controls, the
// label's and the filter's heights, the gap between the filter and the list.
constexpr int kWidth = 660, kHeight = 440;
constexpr int kMargin = 8, kLabelHeight = 16, kFilterHeight = 21, kGap = 8;

int Col(ListColumn column) {
  return static_cast<int>(column);
}

}  // namespace

CatalogueListWindow::CatalogueListWindow(HINSTANCE instance, const RunCatalogue& run,
                                         std::function<void(const std::string&)> pick)
    : instance_(instance), run_(run), pick_(std::move(pick)) {}

CatalogueListWindow::~CatalogueListWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void CatalogueListWindow::Open(HWND owner) {
  if (hwnd_) {
    ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(filter_);
    SendMessageW(filter_, EM_SETSEL, 0, -1);
    return;
  }
  static const bool registered = [this] {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) return;
  // Over the owner, a little down and to the right of its top-left corner.
  const int dpi = static_cast<int>(GetDpiForWindow(owner));
  dpi_ = dpi > 0 ? dpi : 96;
  RECT at{};
  GetWindowRect(owner, &at);
  sort_ = {};
  CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, Wide(kListTitle).c_str(), WS_OVERLAPPEDWINDOW,
                  at.left + Scaled(40, dpi_), at.top + Scaled(40, dpi_), Scaled(kWidth, dpi_),
                  Scaled(kHeight, dpi_), owner, nullptr, instance_, this);
  if (!hwnd_) return;
  Refresh();
  // The columns sized to the rows' texts too.
  const int window_dpi = static_cast<int>(GetDpiForWindow(hwnd_));
  Layout(window_dpi > 0 ? window_dpi : dpi_);
  // Wide enough for every column, with no scrolling sideways.
  RECT list{}, outer{};
  GetClientRect(list_, &list);
  int columns = 0;
  for (int i = 0; i < kListColumns; ++i) columns += ListView_GetColumnWidth(list_, i);
  GetWindowRect(hwnd_, &outer);
  const int width = outer.right - outer.left + std::max<int>(0, columns - list.right + 2);
  // Moved left as far as it takes to stay on the owner's screen.
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  int left = outer.left;
  if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &screen)) {
    left = std::max<int>(screen.rcWork.left, std::min<int>(left, screen.rcWork.right - width));
  }
  SetWindowPos(hwnd_, nullptr, left, outer.top, width, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(filter_);
}

void CatalogueListWindow::Refresh() {
  if (!hwnd_) return;
  rows_ = CatalogueRows(run_, DecimalSep());
  FitColumns();  // the widths follow the rows, not the filter or the sort
  Fill();
}

bool CatalogueListWindow::TakeKeys(MSG& msg) {
  if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
  return IsDialogMessageW(hwnd_, &msg) != 0;
}

LRESULT CALLBACK CatalogueListWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<CatalogueListWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<CatalogueListWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->Handle(msg, wp, lp);
}

// Down in the filter goes into the list, onto its selected row or its first.
LRESULT CALLBACK CatalogueListWindow::FilterProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                                 UINT_PTR, DWORD_PTR self_ptr) {
  auto* self = reinterpret_cast<CatalogueListWindow*>(self_ptr);
  switch (msg) {
    case WM_KEYDOWN:
      if (wp == VK_DOWN && !self->shown_.empty()) {
        SetFocus(self->list_);
        const int selected = self->SelectedItem();
        self->SelectItem(selected >= 0 ? selected : 0);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, FilterProc, 1);
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CatalogueListWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      Build();
      return 0;
    case WM_SIZE:
      Place();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:  // Enter
          if (const int item = SelectedItem(); item >= 0) {
            PickItem(item);
          } else {
            MessageBeep(MB_OK);
          }
          return 0;
        case IDCANCEL:  // Escape
          DestroyWindow(hwnd_);
          return 0;
        case kListFilterId:
          if (HIWORD(wp) == EN_CHANGE) Fill();
          return 0;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (header->hwndFrom != list_) break;
      if (header->code == LVN_COLUMNCLICK) {
        SortBy(static_cast<ListColumn>(reinterpret_cast<const NMLISTVIEW*>(lp)->iSubItem));
      } else if (header->code == NM_DBLCLK) {
        const int item = reinterpret_cast<const NMITEMACTIVATE*>(lp)->iItem;
        if (item >= 0) PickItem(item);
      }
      return 0;
    }
    case kPickMessage: {
      // The text first: the handler's run fills the rows again.
      const auto row = std::find_if(rows_.begin(), rows_.end(), [wp](const CatalogueRow& r) {
        return r.slot == static_cast<int>(wp);
      });
      if (row != rows_.end()) pick_(PickedSlotText(*row));
      return 0;
    }
    case WM_ACTIVATE:
      // The control that had the focus gets it back when the window is activated again.
      NoteFocus(hwnd_, wp, focus_);
      break;
    case WM_SETFOCUS:
      SetFocus(focus_ ? focus_ : filter_);
      return 0;
    case WM_DPICHANGED:
      Layout(HIWORD(wp));
      MoveToSuggested(hwnd_, lp);
      return 0;
    case WM_NCDESTROY: {
      // Closed: the next Open makes the window afresh.
      const HWND hwnd = std::exchange(hwnd_, nullptr);
      label_ = filter_ = list_ = focus_ = nullptr;
      if (font_) DeleteObject(font_);
      font_ = nullptr;
      rows_.clear();
      shown_.clear();
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void CatalogueListWindow::Build() {
  auto make = [this](DWORD ex_style, const wchar_t* window_class, const wchar_t* text, DWORD style,
                     int id) {
    return CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_,
                           nullptr);
  };
  // The label right before the filter names it for a screen reader.
  label_ = make(0, L"STATIC", Wide(kListFilterName).c_str(), SS_LEFT | SS_NOPREFIX, 0);
  filter_ = make(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kListFilterId);
  SetWindowSubclass(filter_, FilterProc, 1, reinterpret_cast<DWORD_PTR>(this));
  list_ = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
               WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, kListViewId);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (int i = 0; i < kListColumns; ++i) {
    std::wstring header = Wide(kListHeaders[static_cast<std::size_t>(i)]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
    // Numbers to the right; the first column stays to the left, as the list keeps it.
    column.fmt = i <= Col(ListColumn::kName) ? LVCFMT_LEFT : LVCFMT_RIGHT;
    column.pszText = header.data();
    column.iSubItem = i;
    ListView_InsertColumn(list_, i, &column);
  }
}

void CatalogueListWindow::Layout(int dpi) {
  dpi_ = dpi;
  const HFONT old_font = font_;
  font_ = MakeFormFont(dpi);
  for (HWND child : {label_, filter_, list_}) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  if (old_font) DeleteObject(old_font);
  FitColumns();
  Place();
}

void CatalogueListWindow::FitColumns() {
  // Each column as wide as its header with room for the sort arrow, or as
  // its widest text in any row (filtered out or not, so that no width jumps
  // while the operator types), whichever is wider.
  const int padding = Scaled(14, dpi_);
  const int arrow = Scaled(18, dpi_);
  for (int i = 0; i < kListColumns; ++i) {
    const auto column = static_cast<std::size_t>(i);
    int width = ListView_GetStringWidth(list_, Wide(kListHeaders[column]).c_str()) + arrow;
    for (const CatalogueRow& row : rows_) {
      const std::string text =
          row.texts[column] + (i == 0 && row.stored ? std::string(kListStoredMark) : "");
      width = std::max(width, ListView_GetStringWidth(list_, Wide(text).c_str()));
    }
    ListView_SetColumnWidth(list_, i, width + padding);
  }
}

void CatalogueListWindow::Place() {
  if (!list_) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int margin = Scaled(kMargin, dpi_);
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

void CatalogueListWindow::Fill() {
  if (!list_) return;
  const int selected = SelectedItem();
  const int selected_slot =
      selected >= 0 ? rows_[shown_[static_cast<std::size_t>(selected)]].slot : 0;
  shown_ = ListOrder(rows_, ControlText(filter_), sort_);
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(list_);
  int reselect = -1;
  for (std::size_t n = 0; n < shown_.size(); ++n) {
    const CatalogueRow& row = rows_[shown_[n]];
    const int item = static_cast<int>(n);
    std::wstring slot = Wide(row.texts[0] + (row.stored ? std::string(kListStoredMark) : ""));
    LVITEMW first{};
    first.mask = LVIF_TEXT | LVIF_PARAM;
    first.iItem = item;
    first.pszText = slot.data();
    first.lParam = row.slot;
    ListView_InsertItem(list_, &first);
    for (int i = 1; i < kListColumns; ++i) {
      std::wstring text = Wide(row.texts[static_cast<std::size_t>(i)]);
      ListView_SetItemText(list_, item, i, text.data());
    }
    if (row.slot == selected_slot) reselect = item;
  }
  if (reselect >= 0) SelectItem(reselect);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
  ShowSortArrow();
}

void CatalogueListWindow::ShowSortArrow() {
  const HWND header = ListView_GetHeader(list_);
  for (int i = 0; i < kListColumns; ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, i, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == Col(sort_.column)) item.fmt |= sort_.ascending ? HDF_SORTUP : HDF_SORTDOWN;
    Header_SetItem(header, i, &item);
  }
}

void CatalogueListWindow::SortBy(ListColumn column) {
  sort_ = {column, sort_.column == column ? !sort_.ascending : true};
  Fill();
}

void CatalogueListWindow::PickItem(int item) {
  LVITEMW row{};
  row.mask = LVIF_PARAM;
  row.iItem = item;
  if (!ListView_GetItem(list_, &row)) return;
  // After the list's own handling of the key or click is over: the pick runs
  // the handler, and the handler's run fills the list again.
  PostMessageW(hwnd_, kPickMessage, static_cast<WPARAM>(row.lParam), 0);
}

int CatalogueListWindow::SelectedItem() const {
  return ListView_GetNextItem(list_, -1, LVNI_SELECTED);
}

void CatalogueListWindow::SelectItem(int item) {
  ListView_SetItemState(list_, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list_, item, FALSE);
}

}  // namespace diz::win32
