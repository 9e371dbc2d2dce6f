#include "win32/maindiz.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "text/numtext.h"
#include "win32/controls.h"
#include "win32/form_resources.h"
#include "win32/report_output.h"
#include "win32/top_window.h"
#include "win32/window_text.h"

namespace diz::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TmaindizForm";
constexpr UINT kActivateMessage = WM_APP + 1;
constexpr int kIconResource = 1;
constexpr const FormDesign& kForm = kMaindizForm;

void SetPlace(HWND hwnd, const Place& p, int dpi) {
  SetWindowPos(hwnd, nullptr, Scaled(p.left, dpi), Scaled(p.top, dpi), Scaled(p.width, dpi),
               Scaled(p.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

char UserDecimalSep() {
  wchar_t mark[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark,
                      static_cast<int>(std::size(mark))) <= 0) {
    return '.';
  }
  return DecimalSepOf(os::win32::Utf8(mark));
}

TmaindizForm::TmaindizForm(HINSTANCE instance, RunCatalogue& run, const std::wstring& program_path)
    : instance_(instance),
      form_(run, *this, Narrow(program_path)),
      SpinEdit1(kForm.ChooserControl(Chooser::kSlot)),
      grup_SE(kForm.ChooserControl(Chooser::kGroup)),
      // A picked row typed into the slot chooser: its change event runs the handler.
      list_(instance, run,
            [this](const std::string& text) { SetControlText(SpinEdit1.edit(), text); }) {}

TmaindizForm::~TmaindizForm() {
  if (hwnd_) DestroyWindow(hwnd_);
  for (HICON icon : {glyph_, icon_big_, icon_small_}) {
    if (icon) DestroyIcon(icon);
  }
  if (font_) DeleteObject(font_);
  if (report_keys_) DestroyAcceleratorTable(report_keys_);
}

HWND TmaindizForm::Create(int show) {
  static const bool registered = [this] {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&init);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(kIconResource));
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) return nullptr;
  std::vector<ACCEL> keys;
  for (const ReportMenuEntry& entry : kReportMenu) {
    if (entry.ctrl_key == 0) continue;
    keys.push_back({FVIRTKEY | FCONTROL, static_cast<WORD>(entry.ctrl_key),
                    static_cast<WORD>(ReportCommandId(entry.action))});
  }
  keys.push_back({FVIRTKEY | FCONTROL, 'F', kOpenListCommandId});
  keys.push_back({FVIRTKEY, VK_F4, kOpenListCommandId});
  report_keys_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
  const Place outer = kForm.outer;
  CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, Wide(kForm.caption).c_str(), WS_OVERLAPPEDWINDOW,
                  outer.left, outer.top, outer.width, outer.height, nullptr, nullptr, instance_,
                  this);
  if (!hwnd_) return nullptr;
  const int dpi = static_cast<int>(GetDpiForWindow(hwnd_));
  Layout(dpi > 0 ? dpi : 96);
  SetWindowPos(hwnd_, nullptr, 0, 0, Scaled(outer.width, dpi_), Scaled(outer.height, dpi_),
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  ShowWindow(hwnd_, show);
  UpdateWindow(hwnd_);
  SetFocus(Memo1);
  // Once, right after the first showing, whether or not the window manager
  // hands the window the focus.
  PostMessageW(hwnd_, kActivateMessage, 0, 0);
  return hwnd_;
}

bool TmaindizForm::TakeKeys(MSG& msg) {
  if (!hwnd_) return false;
  if (TranslateAcceleratorW(hwnd_, report_keys_, &msg)) return true;
  if (list_.TakeKeys(msg)) return true;
  return IsDialogMessageW(hwnd_, &msg) != 0;
}

// The report memo keeps Enter but gives Tab to the dialog navigation, so that
// Tab leaves it as it leaves every other control; its context menu is the report's.
LRESULT CALLBACK TmaindizForm::MemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                        DWORD_PTR form) {
  switch (msg) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(hwnd, msg, wp, lp);
      const auto* m = reinterpret_cast<const MSG*>(lp);
      if (m && m->message == WM_KEYDOWN && m->wParam == VK_TAB) {
        code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
      }
      return code;
    }
    case WM_CONTEXTMENU:
      reinterpret_cast<TmaindizForm*>(form)->ReportMenu(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, MemoProc, 1);
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK TmaindizForm::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TmaindizForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<TmaindizForm*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->Handle(msg, wp, lp);
}

LRESULT TmaindizForm::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // In the design's order, which is its tab order (Label3, no tab stop,
      // right before grup_SE, which it names).
      for (const FormControl& c : kForm.controls) Build(c);
      ready_ = true;
      return 0;
    case kActivateMessage:
      if (!activated_) {
        activated_ = true;
        Run(Handler::kFormActivate);
      }
      return 0;
    case WM_COMMAND:
      if (ready_) OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (header->code != UDN_DELTAPOS) break;
      const int delta = reinterpret_cast<const NMUPDOWN*>(lp)->iDelta;  // > 0: the up arrow
      for (Chooser chooser : {Chooser::kSlot, Chooser::kGroup}) {
        if (header->idFrom == static_cast<UINT_PTR>(UpDownId(chooser))) {
          Spin(chooser).OnDeltaPos(delta);
        }
      }
      return TRUE;  // the control's own position stays; the text is ours
    }
    case WM_SETTINGCHANGE:
      if (lp && lstrcmpiW(reinterpret_cast<const wchar_t*>(lp), L"intl") == 0) {
        SetDecimalSep(UserDecimalSep());
        list_.Refresh();
      }
      break;
    case WM_DPICHANGED:
      Layout(HIWORD(wp));
      MoveToSuggested(hwnd_, lp);
      return 0;
    case WM_ACTIVATE:
      // The control that had the focus gets it back when the window is activated again.
      NoteFocus(hwnd_, wp, focus_);
      break;
    case WM_SETFOCUS:
      SetFocus(focus_ ? focus_ : Memo1);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wp && session_ending) session_ending();
      return 0;
    case WM_DESTROY:
      ready_ = false;
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      hwnd_ = nullptr;
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void TmaindizForm::Build(const FormControl& c) {
  const int id = ControlId(c);
  const std::wstring text = Wide(c.text);
  const DWORD tab_stop = c.tab_order == kNoTabStop ? 0 : WS_TABSTOP;
  auto make = [&](const wchar_t* window_class, DWORD style, DWORD ex_style = 0) {
    return CreateWindowExW(ex_style, window_class, text.c_str(),
                           WS_CHILD | WS_VISIBLE | tab_stop | style, 0, 0, 0, 0, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  };
  switch (c.kind) {
    case ControlKind::kMemo:
      Memo1 = make(L"EDIT", ES_MULTILINE | ES_WANTRETURN, WS_EX_CLIENTEDGE);
      SetWindowSubclass(Memo1, MemoProc, 1, reinterpret_cast<DWORD_PTR>(this));
      return;
    case ControlKind::kCloseButton:
      BitBtn1 = make(L"BUTTON", BS_PUSHBUTTON);
      return;
    case ControlKind::kButton:
      make(L"BUTTON", BS_PUSHBUTTON | (c.wraps ? BS_MULTILINE : 0));
      return;
    case ControlKind::kLabeledEdit:
      edits_[*c.field].Create(hwnd_, c, id);
      return;
    case ControlKind::kSpinEdit:
      Spin(*c.chooser).Create(hwnd_, id, UpDownId(*c.chooser), text.c_str());
      return;
    case ControlKind::kStaticText:
      Label3 = make(L"STATIC", SS_LEFT | SS_NOPREFIX);
      return;
  }
}

void TmaindizForm::Layout(int dpi) {
  dpi_ = dpi;
  const HFONT old_font = font_;
  font_ = MakeFormFont(dpi);
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  if (old_font) DeleteObject(old_font);

  const HICON old_glyph = glyph_;
  glyph_ = MakeCloseGlyph(Scaled(12, dpi));
  SendMessageW(BitBtn1, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph_));
  if (old_glyph) DestroyIcon(old_glyph);

  for (HICON icon : {icon_big_, icon_small_}) {
    if (icon) DestroyIcon(icon);
  }
  auto load_icon = [&](int metric) {
    const int side = GetSystemMetricsForDpi(metric, static_cast<UINT>(dpi));
    return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                         side, side, LR_DEFAULTCOLOR));
  };
  icon_big_ = load_icon(SM_CXICON);
  icon_small_ = load_icon(SM_CXSMICON);
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_big_));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_small_));

  // The client width the design assumes, for the labels that wrap.
  const int client_width = Scaled(kForm.UsualClientArea().width, dpi);
  for (const FormControl& c : kForm.controls) {
    switch (c.kind) {
      case ControlKind::kLabeledEdit:
        edits_.at(*c.field).Place(font_, c, client_width, dpi);
        break;
      case ControlKind::kSpinEdit:
        Spin(*c.chooser)
            .Place(Scaled(c.place.left, dpi), Scaled(c.place.top, dpi), Scaled(c.place.width, dpi),
                   Scaled(c.place.height, dpi));
        break;
      default:
        SetPlace(GetDlgItem(hwnd_, ControlId(c)), c.place, dpi);
    }
  }
  FitLabel3();
}

void TmaindizForm::OnCommand(int id, int code) {
  for (const ReportMenuEntry& entry : kReportMenu) {
    if (id == ReportCommandId(entry.action)) return Take(entry.action);
  }
  if (id == kOpenListCommandId) return list_.Open(hwnd_);
  const FormControl* c = DesignRowOf(id);
  if (!c) return;
  if (code == BN_CLICKED &&
      (c->kind == ControlKind::kButton || c->kind == ControlKind::kCloseButton)) {
    if (c->handler == Handler::kClose) {
      SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    } else {
      Run(c->handler);
    }
  } else if (code == EN_CHANGE && c->chooser) {
    Run(c->handler);
  } else if (code == EN_CHANGE && c->field) {
    edits_.at(*c->field).OnChange();
  }
}

void TmaindizForm::Run(Handler handler) {
  form_.Run(handler);
  list_.Refresh();
}

std::string TmaindizForm::EditText(EditField field) const {
  return edits_.at(field).Text();
}

std::string TmaindizForm::ChooserText(Chooser chooser) const {
  return Spin(chooser).Text();
}

void TmaindizForm::SetEditText(EditField field, const std::string& text) {
  edits_.at(field).SetText(text);
}

void TmaindizForm::SetReportLines(const std::array<std::string, kReportLines>& lines) {
  std::string memo;
  for (const std::string& line : lines) {
    if (!memo.empty()) memo += "\r\n";
    memo += line;
  }
  SetControlText(Memo1, memo);
}

void TmaindizForm::SetGroupText(const std::string& text) {
  SetControlText(Label3, text);
  FitLabel3();
}

void TmaindizForm::SetChooserMaximum(Chooser chooser, int maximum) {
  Spin(chooser).SetMaximum(maximum);
}

void TmaindizForm::ShowErrorBox(const std::string& caption, const std::string& text) {
  MessageBoxW(hwnd_, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONERROR);
}

void TmaindizForm::ReportMenu(int x, int y) {
  constexpr UINT kCopy = 1, kSelectAll = 2;
  if (x == -1 && y == -1) {
    RECT r{};
    GetWindowRect(Memo1, &r);
    x = r.left + Scaled(8, dpi_);
    y = r.top + Scaled(8, dpi_);
  }
  DWORD start = 0, end = 0;
  SendMessageW(Memo1, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | (start == end ? MF_GRAYED : 0), kCopy, L"Копировать");
  AppendMenuW(menu, MF_STRING, kSelectAll, L"Выделить все");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (const ReportMenuEntry& entry : kReportMenu) {
    std::wstring text = Wide(entry.text);
    if (entry.ctrl_key) text += std::wstring(L"\tCtrl+") + static_cast<wchar_t>(entry.ctrl_key);
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(ReportCommandId(entry.action)),
                text.c_str());
  }
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  if (chosen == kCopy) SendMessageW(Memo1, WM_COPY, 0, 0);
  if (chosen == kSelectAll) SendMessageW(Memo1, EM_SETSEL, 0, -1);
  if (chosen > kSelectAll) OnCommand(static_cast<int>(chosen), 0);
}

void TmaindizForm::Take(ReportAction action) {
  const std::optional<Report>& shown = form_.shown();
  if (!shown) return;
  const ReportSheet sheet = SheetOf(*shown, kForm.caption, kCatalogueFileName, LocalNow());
  switch (action) {
    case ReportAction::kCopy:
      PutOnClipboard(hwnd_, sheet);
      return;
    case ReportAction::kSave:
      if (const auto failure = AskAndSave(hwnd_, sheet)) form_.ShowError(ReportNotSaved(*failure));
      return;
    case ReportAction::kPrint:
      if (const auto failure = AskAndPrint(hwnd_, sheet)) {
        form_.ShowError(ReportNotPrinted(*failure));
      }
      return;
  }
}

// Label3 takes the size of its text.
void TmaindizForm::FitLabel3() {
  const std::wstring text = ControlTextW(Label3);
  HDC dc = GetDC(Label3);
  const HGDIOBJ old = SelectObject(dc, font_);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(Label3, dc);
  const int height = Scaled(DesignRowOf(GetDlgCtrlID(Label3))->place.height, dpi_);
  SetWindowPos(Label3, nullptr, 0, 0, size.cx, std::max<int>(size.cy, height),
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  // Drawn whole again: the text was drawn at the old size when it was set.
  InvalidateRect(Label3, nullptr, TRUE);
}

}  // namespace diz::win32
