#include "win32/maindiz.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <utility>

#include "catalogue/record.h"
#include "handlers/form_design.h"
#include "platform/file.h"
#include "report/messages.h"
#include "text/numtext.h"
#include "win32/window_text.h"

namespace diz::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TmaindizForm";
constexpr UINT kActivateMessage = WM_APP + 1;
constexpr int kIconResource = 1;
constexpr const FormDesign& kForm = kMaindizForm;

HMENU IdOf(Control c) {
  return reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(c)));
}

// The design's font ("MS Sans Serif" 8) for dpi; Windows puts a like font
// where it lacks it.
HFONT MakeFont(int dpi) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(kForm.font_points, dpi, 72);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  const std::wstring face = Wide(kForm.font_name);
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

// The close button's glyph: a dark red cross, side pixels square.
HICON MakeCloseGlyph(int side) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP color = CreateCompatibleBitmap(screen, side, side);
  HBITMAP mask = CreateBitmap(side, side, 1, 1, nullptr);
  const int inset = side / 6;
  const int width = std::max(1, side / 6);
  auto draw_cross = [&](HBITMAP target, COLORREF background, COLORREF ink) {
    const HGDIOBJ old_bitmap = SelectObject(dc, target);
    RECT all{0, 0, side, side};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    HPEN pen = CreatePen(PS_SOLID, width, ink);
    const HGDIOBJ old_pen = SelectObject(dc, pen);
    MoveToEx(dc, inset, inset, nullptr);
    LineTo(dc, side - inset, side - inset);
    MoveToEx(dc, side - inset - 1, inset, nullptr);
    LineTo(dc, inset - 1, side - inset);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    SelectObject(dc, old_bitmap);
  };
  draw_cross(color, RGB(0, 0, 0), RGB(0x80, 0, 0));
  draw_cross(mask, RGB(255, 255, 255), RGB(0, 0, 0));  // black: the glyph's pixels
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(color);
  DeleteObject(mask);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return icon;
}

void SetFontOf(HWND hwnd, HFONT font) {
  if (hwnd) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace

// The report memo keeps Enter but gives Tab to the dialog navigation, so that
// Tab leaves it as it leaves every other control; its context menu is the window's.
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

char UserDecimalSep() {
  wchar_t mark[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark,
                      static_cast<int>(std::size(mark))) <= 0) {
    return '.';
  }
  return DecimalSepOf(os::win32::Utf8(mark));
}

TmaindizForm::TmaindizForm(HINSTANCE instance, std::wstring program_path, Calculator& calc)
    : instance_(instance),
      program_path_(std::move(program_path)),
      calc_(calc),
      SpinEdit1(DesignOf(Control::SpinEdit1).minimum, DesignOf(Control::SpinEdit1).maximum),
      grup_SE(DesignOf(Control::grup_SE).minimum, DesignOf(Control::grup_SE).maximum) {}

TmaindizForm::~TmaindizForm() {
  if (hwnd_) DestroyWindow(hwnd_);
  for (HICON icon : {glyph_, icon_big_, icon_small_}) {
    if (icon) DestroyIcon(icon);
  }
  if (font_) DeleteObject(font_);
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
  const Place outer = kForm.outer;
  CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, Wide(kForm.caption).c_str(), WS_OVERLAPPEDWINDOW,
                  outer.left, outer.top, outer.width, outer.height, nullptr, nullptr, instance_,
                  this);
  if (!hwnd_) return nullptr;
  const int dpi = static_cast<int>(GetDpiForWindow(hwnd_));
  Layout(dpi > 0 ? dpi : 96);
  SetWindowPos(hwnd_, nullptr, 0, 0, MulDiv(outer.width, dpi_, 96), MulDiv(outer.height, dpi_, 96),
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  ShowWindow(hwnd_, show);
  UpdateWindow(hwnd_);
  SetFocus(Memo1);
  // Once, right after the first showing, whether or not the window manager
  // hands the window the focus.
  PostMessageW(hwnd_, kActivateMessage, 0, 0);
  return hwnd_;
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
      CreateControls();
      return 0;
    case kActivateMessage:
      if (!activated_) {
        activated_ = true;
        Guarded(&TmaindizForm::FormActivate);
      }
      return 0;
    case WM_COMMAND:
      if (ready_) OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (header->code == UDN_DELTAPOS) {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lp);
        const int delta = change->iDelta;  // > 0: the up arrow (the range ascends)
        if (header->idFrom == static_cast<UINT_PTR>(UpDownId(Control::SpinEdit1))) {
          SpinEdit1.OnDeltaPos(delta);
        } else if (header->idFrom == static_cast<UINT_PTR>(UpDownId(Control::grup_SE))) {
          grup_SE.OnDeltaPos(delta);
        }
        return TRUE;  // the control's own position stays; the text is ours
      }
      break;
    }
    case WM_SETTINGCHANGE:
      if (lp && lstrcmpiW(reinterpret_cast<const wchar_t*>(lp), L"intl") == 0) {
        SetDecimalSep(UserDecimalSep());
      }
      break;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lp);
      Layout(HIWORD(wp));
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_ACTIVATE:
      // The control that had the focus gets it back when the window is activated again.
      if (LOWORD(wp) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) focus_ = focus;
      }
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

void TmaindizForm::CreateControls() {
  // In the design's order, which is its tab order (Label3, no tab stop,
  // between two that are); each caption right before its edit, so that a
  // screen reader names the edit by it.
  const DWORD child = WS_CHILD | WS_VISIBLE;
  for (std::size_t i = 0; i < kForm.controls.size(); ++i) {
    const FormControl& design = kForm.controls[i];
    const auto control = static_cast<Control>(i);
    const int id = ControlId(control);
    const std::wstring text = Wide(design.text);
    auto make = [&](const wchar_t* window_class, DWORD style, DWORD ex_style = 0) {
      return CreateWindowExW(ex_style, window_class, text.c_str(), child | style, 0, 0, 0, 0, hwnd_,
                             IdOf(control), instance_, nullptr);
    };
    const DWORD tab_stop = design.tab_order == kNoTabStop ? 0 : WS_TABSTOP;
    const DWORD wraps = design.wraps ? BS_MULTILINE : 0;
    switch (design.kind) {
      case ControlKind::kMemo:
        Memo1 = make(L"EDIT", tab_stop | ES_MULTILINE | ES_WANTRETURN, WS_EX_CLIENTEDGE);
        SetWindowSubclass(Memo1, MemoProc, 1, reinterpret_cast<DWORD_PTR>(this));
        break;
      case ControlKind::kCloseButton:
        BitBtn1 = make(L"BUTTON", tab_stop | BS_PUSHBUTTON);
        break;
      case ControlKind::kButton:
        (control == Control::Button2 ? Button2 : Button1) =
            make(L"BUTTON", tab_stop | BS_PUSHBUTTON | wraps);
        break;
      case ControlKind::kLabeledEdit:
        Edit(control)->Create(hwnd_, id, text.c_str());
        break;
      case ControlKind::kSpinEdit:
        (control == Control::SpinEdit1 ? SpinEdit1 : grup_SE)
            .Create(hwnd_, id, UpDownId(control), text.c_str());
        break;
      case ControlKind::kStaticText:
        Label3 = make(L"STATIC", SS_LEFT | SS_NOPREFIX);
        break;
    }
  }
  ready_ = true;
}

LabeledEdit* TmaindizForm::Edit(Control c) {
  switch (c) {
    case Control::nn_LabeledEdit:
      return &nn_LabeledEdit;
    case Control::kvt_LabeledEdit:
      return &kvt_LabeledEdit;
    case Control::dd_LabeledEdit:
      return &dd_LabeledEdit;
    case Control::ss_LabeledEdit:
      return &ss_LabeledEdit;
    case Control::mat_LabeledEdit:
      return &mat_LabeledEdit;
    case Control::pol_LabeledEdit:
      return &pol_LabeledEdit;
    case Control::nazv_LabeledEdit:
      return &nazv_LabeledEdit;
    default:
      return nullptr;
  }
}

void TmaindizForm::Layout(int dpi) {
  dpi_ = dpi;
  const HFONT old_font = font_;
  font_ = MakeFont(dpi);
  for (HWND hwnd : {Memo1,
                    BitBtn1,
                    nn_LabeledEdit.label(),
                    nn_LabeledEdit.edit(),
                    kvt_LabeledEdit.label(),
                    kvt_LabeledEdit.edit(),
                    dd_LabeledEdit.label(),
                    dd_LabeledEdit.edit(),
                    ss_LabeledEdit.label(),
                    ss_LabeledEdit.edit(),
                    mat_LabeledEdit.label(),
                    mat_LabeledEdit.edit(),
                    pol_LabeledEdit.label(),
                    pol_LabeledEdit.edit(),
                    Button2,
                    SpinEdit1.edit(),
                    nazv_LabeledEdit.label(),
                    nazv_LabeledEdit.edit(),
                    Label3,
                    grup_SE.edit(),
                    Button1}) {
    SetFontOf(hwnd, font_);
  }
  if (old_font) DeleteObject(old_font);

  const HICON old_glyph = glyph_;
  glyph_ = MakeCloseGlyph(MulDiv(12, dpi, 96));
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

  // The client width the design assumes, for the captions that wrap.
  const int client_width = MulDiv(kForm.UsualClientArea().width, dpi, 96);
  auto scaled = [dpi](int v) { return MulDiv(v, dpi, 96); };
  for (std::size_t i = 0; i < kForm.controls.size(); ++i) {
    const Place p = kForm.controls[i].place;
    const auto control = static_cast<Control>(i);
    switch (kForm.controls[i].kind) {
      case ControlKind::kLabeledEdit: {
        const Place label = kForm.LabelPlace(kForm.controls[i]);
        Edit(control)->Place(font_, p.left, p.top, p.width, p.height, label.height,
                             p.top - label.bottom(), client_width, dpi);
        break;
      }
      case ControlKind::kSpinEdit:
        (control == Control::SpinEdit1 ? SpinEdit1 : grup_SE)
            .Place(scaled(p.left), scaled(p.top), scaled(p.width), scaled(p.height));
        break;
      default:
        SetWindowPos(GetDlgItem(hwnd_, ControlId(control)), nullptr, scaled(p.left), scaled(p.top),
                     scaled(p.width), scaled(p.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  FitLabel3();
}

void TmaindizForm::OnCommand(int id, int code) {
  auto is = [id](Control c) { return id == ControlId(c); };
  if (id == kCopyReportCommand) {
    CopyReport();
    return;
  }
  if (id == kSaveReportCommand) {
    SaveReport();
    return;
  }
  if (code == BN_CLICKED) {
    if (is(Control::BitBtn1)) {
      SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    } else if (is(Control::Button2)) {
      Guarded(&TmaindizForm::Button2Click);
    } else if (is(Control::Button1)) {
      Guarded(&TmaindizForm::Button1Click);
    }
    return;
  }
  if (code != EN_CHANGE) return;
  if (is(Control::SpinEdit1)) {
    Guarded(&TmaindizForm::SpinEdit1Change);
  } else if (is(Control::grup_SE)) {
    Guarded(&TmaindizForm::grup_SEChange);
  } else {
    const int index = id - kFirstControlId;
    if (index >= 0 && index < static_cast<int>(kForm.controls.size())) {
      if (LabeledEdit* e = Edit(static_cast<Control>(index))) e->OnChange();
    }
  }
}

void TmaindizForm::Guarded(void (TmaindizForm::*handler)()) {
  std::string message;
  try {
    (this->*handler)();
    return;
  } catch (const std::exception& e) {
    message = ErrorMessage(e);
  }
  ShowError(message);
}

void TmaindizForm::ShowError(const std::string& message) {
  const std::wstring caption = os::win32::Utf16(ApplicationTitle(os::win32::Utf8(program_path_)));
  const std::wstring text = Wide(MessageBoxText(message));
  MessageBoxW(hwnd_, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

EditTexts TmaindizForm::Edits() const {
  EditTexts e;
  e.nazv = nazv_LabeledEdit.Text();
  e.obor0 = nn_LabeledEdit.Text();
  e.moch0 = kvt_LabeledEdit.Text();
  e.DD = dd_LabeledEdit.Text();
  e.SS = ss_LabeledEdit.Text();
  e.mat = mat_LabeledEdit.Text();
  e.bb = pol_LabeledEdit.Text();
  return e;
}

ChooserTexts TmaindizForm::Choosers() const {
  return {SpinEdit1.Text(), grup_SE.Text()};
}

void TmaindizForm::FormActivate() {
  SpinEdit1.SetMaximum(SAM40);
  ShowReport(calc_.Activate(Choosers(), DecimalSep()));
}

void TmaindizForm::SpinEdit1Change() {
  ShowReport(calc_.ChooseSlot(Choosers(), DecimalSep()));
}

void TmaindizForm::Button2Click() {
  ShowReport(calc_.Store(Edits(), Choosers(), DecimalSep()));
}

void TmaindizForm::grup_SEChange() {
  ShowReport(calc_.ApplyGroup(Edits(), Choosers(), DecimalSep()));
}

void TmaindizForm::Button1Click() {
  grup_SEChange();
}

void TmaindizForm::ShowReport(const std::optional<Report>& report) {
  if (!report) return;
  std::string memo;
  for (const std::string& line : report->lines) {
    if (!memo.empty()) memo += "\r\n";
    memo += line;
  }
  SetControlText(Memo1, memo);
  SetControlText(Label3, report->lines.front());
  FitLabel3();
  nazv_LabeledEdit.SetText(report->nazv);
  nn_LabeledEdit.SetText(report->obor0);
  kvt_LabeledEdit.SetText(report->moch0);
  dd_LabeledEdit.SetText(report->DD);
  ss_LabeledEdit.SetText(report->SS);
  mat_LabeledEdit.SetText(report->mat);
  pol_LabeledEdit.SetText(report->bb);
}

void TmaindizForm::ReportMenu(int x, int y) {
  constexpr UINT kCopy = 1, kSelectAll = 2;
  if (x == -1 && y == -1) {
    RECT r{};
    GetWindowRect(Memo1, &r);
    x = r.left + MulDiv(8, dpi_, 96);
    y = r.top + MulDiv(8, dpi_, 96);
  }
  DWORD start = 0, end = 0;
  SendMessageW(Memo1, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | (start == end ? MF_GRAYED : 0), kCopy, L"Копировать");
  AppendMenuW(menu, MF_STRING, kSelectAll, L"Выделить все");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCopyReportCommand, L"Копировать отчет");
  AppendMenuW(menu, MF_STRING, kSaveReportCommand, L"Сохранить отчет…");
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  if (chosen == kCopy) SendMessageW(Memo1, WM_COPY, 0, 0);
  if (chosen == kSelectAll) SendMessageW(Memo1, EM_SETSEL, 0, -1);
  if (chosen == kCopyReportCommand || chosen == kSaveReportCommand) OnCommand(chosen, 0);
}

void TmaindizForm::CopyReport() {
  const std::wstring text = ControlTextW(Memo1);
  if (!OpenClipboard(hwnd_)) return;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
}

void TmaindizForm::SaveReport() {
  wchar_t path[MAX_PATH] = L"report.txt";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = hwnd_;
  dialog.lpstrFilter = L"Text (*.txt)\0*.txt\0All files\0*.*\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrDefExt = L"txt";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return;
  const std::string text = os::win32::Utf8(ControlTextW(Memo1)) + "\r\n";
  const std::string_view chunks[] = {text};
  std::string message;
  try {
    os::ReplaceFile(os::win32::Utf8(path), chunks);
    return;
  } catch (const std::exception& e) {
    message = ErrorMessage(e);
  }
  ShowError(message);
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
  const int height = MulDiv(DesignOf(Control::Label3).place.height, dpi_, 96);
  SetWindowPos(Label3, nullptr, 0, 0, size.cx, std::max<int>(size.cy, height),
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  // Drawn whole again: the text was drawn at the old size when it was set.
  InvalidateRect(Label3, nullptr, TRUE);
}

}  // namespace diz::win32
