/*
 * Runs the calculator's main window: it builds the controls from the design table, scales them to
 * the dpi, and passes what the operator does to the form, the report output or the catalogue list.
 * Keys arrive through TakeKeys before they are dispatched; clicks, text changes and menu choices
 * meet in OnCommand. Results come back through the Set methods, which write into the controls. Two
 * flags guard this circle: ready_ holds commands back while controls are being built or destroyed,
 * and setting_chooser_ keeps a text set by the program from running the chooser's handler.
 */
#include "win32/maindiz.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>

#include "text/numtext.h"
#include "win32/controls.h"
#include "win32/edit_menu.h"
#include "win32/form_resources.h"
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

// Reads the decimal mark from the user's own regional settings and lets DecimalSepOf reduce it to
// one char; if Windows gives no mark, the result is a point.
char UserDecimalSep() {
  wchar_t mark[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark,
                      static_cast<int>(std::size(mark))) <= 0) {
    return '.';
  }
  return DecimalSepOf(os::win32::Utf8(mark));
}

// The choosers are given a function instead of a separator, so each call asks the form anew and a
// mark changed while the program runs is picked up.
TmaindizForm::TmaindizForm(HINSTANCE instance, RunCatalogue& run, const std::wstring& program_path)
    : TopWindow(instance),
      form_(run, *this, Narrow(program_path)),
      report_view_(hwnd_),
      out_(form_, report_view_),
      SpinEdit1(kForm.ChooserControl(Chooser::kSlot), [this] { return form_.separator(); }),
      grup_SE(kForm.ChooserControl(Chooser::kGroup), [this] { return form_.separator(); }),
      list_window_(instance),
      list_(run, form_, list_window_, ListWindowKind::kModeless),
      explanation_window_(instance),
      explanation_(form_, out_, explanation_window_) {}

TmaindizForm::~TmaindizForm() {
  // Destroying the window sends messages to Handle at once, so it must happen here, while this
  // class and its members still exist. The icons go after the window that shows them.
  if (hwnd_) DestroyWindow(hwnd_);
  for (HICON icon : {glyph_, icon_big_, icon_small_}) {
    if (icon) DestroyIcon(icon);
  }
}

HWND TmaindizForm::Create(int show) {
  INITCOMMONCONTROLSEX init{sizeof init, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&init);
  if (!CreateTop({kClassName, kIconResource}, Wide(kForm.caption), WS_OVERLAPPEDWINDOW, kForm.outer,
                 nullptr)) {
    return nullptr;
  }
  Layout(WindowDpi());
  // The dpi is taken from the window itself, which has to exist first, so the outer size is scaled
  // and set again here; SWP_NOMOVE leaves it where it was put.
  SetWindowPos(hwnd_, nullptr, 0, 0, Scaled(kForm.outer.width, dpi_),
               Scaled(kForm.outer.height, dpi_), SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  ShowWindow(hwnd_, show);
  UpdateWindow(hwnd_);
  SetFocus(Memo1);
  // Once, right after the first showing, whether or not the window manager
  // hands the window the focus.
  PostMessageW(hwnd_, kActivateMessage, 0, 0);
  return hwnd_;
}

// True means the message is used up and must not be dispatched. The order decides who wins a key:
// the program's shortcuts first, then the list window, and last the dialog navigation of the main
// window.
bool TmaindizForm::TakeKeys(MSG& msg) {
  if (!hwnd_) return false;
  if (msg.message == WM_KEYDOWN && TakeKey(msg)) return true;
  if (list_window_.TakeKeys(msg)) return true;
  return IsDialogMessageW(hwnd_, &msg) != 0;
}

bool TmaindizForm::TakeKey(const MSG& msg) {
  const bool in_list = list_window_.Holds(msg.hwnd);
  const bool in_explanation = explanation_window_.Holds(msg.hwnd);
  // Keys for other windows of the thread, such as a message box, are left to them.
  if (!in_list && !in_explanation && msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  // AltGr counts as Ctrl plus Alt, so without this test a character typed with it could set off a
  // Ctrl shortcut.
  if (GetKeyState(VK_MENU) < 0) return false;
  // Tested before the windows are told apart, so both keys open the list from the main, list and
  // explanation windows alike.
  if ((msg.wParam == VK_F4 && !ctrl && !shift) || (msg.wParam == 'F' && ctrl && !shift)) {
    list_.Open();
    return true;
  }
  if (in_explanation) {
    // Its keys: Escape closes it, its menu's Ctrl keys take the explanation out.
    if (msg.wParam == VK_ESCAPE && !ctrl && !shift) {
      explanation_.Close();
      return true;
    }
    for (const ReportMenuEntry& entry : kExplanationMenu) {
      if (ctrl && !shift && entry.ctrl_key && msg.wParam == static_cast<WPARAM>(entry.ctrl_key)) {
        explanation_.Take(entry.action);
        return true;
      }
    }
    // Leaving here keeps the report's and the catalogue's keys below from acting while the
    // explanation has the focus.
    return false;
  }
  if (msg.wParam >= VK_F1 && msg.wParam <= VK_F24 && !ctrl && !shift && !in_list) {
    // The virtual keys of F1 to F24 are consecutive, so VK_F3 gives 2 + 1 = 3.
    const int number = static_cast<int>(msg.wParam - VK_F1) + 1;
    if (const auto action = ReportOutput::ActionOfFunctionKey(number)) {
      out_.Take(*action);
      return true;
    }
  }
  // Letters' virtual keys are their capitals.
  if (!ctrl || msg.wParam < 'A' || msg.wParam > 'Z') return false;
  const char key = static_cast<char>(msg.wParam);
  // The catalogue's keys are tried before the report's and also work in the list window. In a text
  // field the answer is false, so that the key travels on to the edit; the report memo does not
  // count as one, so there the key acts on the catalogue.
  if (const auto action = CatalogueListPresenter::ActionOfKey(key, shift)) {
    if (IsTextField(msg.hwnd)) return false;  // the field's own undo
    list_.Take(*action);
    return true;
  }
  if (const auto action = ReportOutput::ActionOfKey(key); action && !shift && !in_list) {
    out_.Take(*action);
    return true;
  }
  return false;
}

bool TmaindizForm::IsTextField(HWND control) const {
  if (list_window_.IsFilter(control)) return true;
  // The parent is checked before the id, because an id says which design row a control has only
  // among this window's own children.
  if (GetParent(control) != hwnd_) return false;
  const FormControl* c = DesignRowOf(GetDlgCtrlID(control));
  return c && (c->kind == ControlKind::kLabeledEdit || c->kind == ControlKind::kSpinEdit);
}

// The report memo keeps Enter but gives Tab to the dialog navigation, so that
// Tab leaves it as it leaves every other control.
LRESULT CALLBACK TmaindizForm::MemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                        DWORD_PTR) {
  switch (msg) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(hwnd, msg, wp, lp);
      // lp is the message being asked about, or null when the question is a general one; only a
      // pressed Tab has its flags taken away, and other keys keep the edit's own answer.
      const auto* m = reinterpret_cast<const MSG*>(lp);
      if (m && m->message == WM_KEYDOWN && m->wParam == VK_TAB) {
        code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
      }
      return code;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, MemoProc, 1);
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// Memo1's and SpinEdit1's context menus are the window's (ContextMenu).
LRESULT CALLBACK TmaindizForm::MenuProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                        DWORD_PTR form) {
  switch (msg) {
    case WM_CONTEXTMENU:
      // The subclass data carries the form's pointer, since a static procedure has no this.
      reinterpret_cast<TmaindizForm*>(form)->ContextMenu(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, MenuProc, id);
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT TmaindizForm::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // In the design's order, which is its tab order (Label3, no tab stop,
      // right before grup_SE, which it names).
      for (const FormControl& c : kForm.controls) Build(c);
      // The owner handle does not exist in the constructor, so the two other windows are attached
      // here.
      list_window_.Attach(list_, hwnd_);
      explanation_window_.Attach(explanation_, hwnd_);
      // Set last: a new edit can already send its parent notifications, and OnCommand would then
      // reach controls that are not there yet.
      ready_ = true;
      return 0;
    case kActivateMessage:
      if (!activated_) {
        activated_ = true;
        form_.Run(Handler::kFormActivate);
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
      // lp names the group of settings that changed and may be null; "intl" stands for the
      // regional ones, where the decimal mark belongs.
      if (lp && lstrcmpiW(reinterpret_cast<const wchar_t*>(lp), L"intl") == 0) {
        form_.SeparatorChanged();
      }
      break;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // wp is false when the ending of the session was called off. The callback is optional and
      // has to finish its work inside this call, as Windows may end the process once the message
      // is answered.
      if (wp && session_ending) session_ending();
      return 0;
    case WM_DESTROY:
      // Children are destroyed after this message, and whatever they still notify is ignored from
      // here on.
      ready_ = false;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void TmaindizForm::Build(const FormControl& c) {
  const int id = ControlId(c);
  const std::wstring text = Wide(c.text);
  // The design's order becomes the tab order through the order of creation; this flag merely
  // decides whether Tab stops at the control.
  const DWORD tab_stop = c.tab_order == kNoTabStop ? 0 : WS_TABSTOP;
  auto make = [&](const wchar_t* window_class, DWORD style, DWORD ex_style = 0) {
    return CreateWindowExW(ex_style, window_class, text.c_str(),
                           WS_CHILD | WS_VISIBLE | tab_stop | style, 0, 0, 0, 0, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  };
  const auto self = reinterpret_cast<DWORD_PTR>(this);
  switch (c.kind) {
    case ControlKind::kMemo:
      Memo1 = make(L"EDIT", ES_MULTILINE | ES_WANTRETURN, WS_EX_CLIENTEDGE);
      SetWindowSubclass(Memo1, MemoProc, 1, 0);
      SetWindowSubclass(Memo1, MenuProc, 2, self);
      return;
    case ControlKind::kCloseButton:
      BitBtn1 = make(L"BUTTON", BS_PUSHBUTTON);
      return;
    case ControlKind::kButton:
      // The handle is not kept; Layout finds the button again by its id.
      make(L"BUTTON", BS_PUSHBUTTON | (c.wraps ? BS_MULTILINE : 0));
      return;
    case ControlKind::kLabeledEdit:
      // This creates the map entry. Later uses go through at(), which throws for a field that has
      // no control in the design.
      edits_[*c.field].Create(hwnd_, c, id);
      return;
    case ControlKind::kSpinEdit:
      Spin(*c.chooser).Create(hwnd_, id, UpDownId(*c.chooser), text.c_str());
      // Id 2 belongs to MenuProc on both controls; on the memo it stands beside MemoProc's id 1.
      if (*c.chooser == Chooser::kSlot) SetWindowSubclass(SpinEdit1.edit(), MenuProc, 2, self);
      return;
    case ControlKind::kStaticText:
      Label3 = make(L"STATIC", SS_LEFT | SS_NOPREFIX);
      return;
  }
}

void TmaindizForm::Layout(int dpi) {
  TakeFont(dpi);

  // The button gets the new glyph before the old one is destroyed, so it does not hold a dead
  // handle in between.
  const HICON old_glyph = glyph_;
  glyph_ = MakeCloseGlyph(Scaled(12, dpi));
  SendMessageW(BitBtn1, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph_));
  if (old_glyph) DestroyIcon(old_glyph);

  for (HICON icon : {icon_big_, icon_small_}) {
    if (icon) DestroyIcon(icon);
  }
  auto load_icon = [&](int metric) {
    // The size is asked for the window's dpi, which can differ from the system's on a second
    // monitor.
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
        // Works only after Build has filled edits_, which is why Create lays out after the window
        // is made.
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
  // Has to follow the loop, which gave Label3 the design's size, and needs the font taken at the
  // top.
  FitLabel3();
}

// Serves both WM_COMMAND and the context menu, which passes code 0. The id ranges keep them apart:
// design rows count from 101, report commands from 301, and the list is opened by 401; an id that
// fits none of these is ignored.
void TmaindizForm::OnCommand(int id, int code) {
  for (const ReportMenuEntry& entry : kReportMenu) {
    if (id == ReportCommandId(entry.action)) return out_.Take(entry.action);
  }
  if (id == kOpenListCommandId) return list_.Open();
  const FormControl* c = DesignRowOf(id);
  if (!c) return;
  if (code == BN_CLICKED &&
      (c->kind == ControlKind::kButton || c->kind == ControlKind::kCloseButton)) {
    if (c->handler == Handler::kClose) {
      // Goes through WM_CLOSE so that the button and the title bar's close box take the same path.
      SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    } else {
      form_.Run(c->handler);
    }
  } else if (code == EN_CHANGE && c->chooser) {
    // A chooser runs its handler on each change of its text, by typing or by the arrows, unless
    // SetChooserText is the one writing.
    if (!setting_chooser_) form_.Run(c->handler);
  } else if (code == EN_CHANGE && c->field) {
    edits_.at(*c->field).OnChange();
  }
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

void TmaindizForm::SetChooserText(Chooser chooser, const std::string& text) {
  // The edit reports EN_CHANGE while SetControlText is still running, so the flag covers just that
  // notification. Without it, a handler that sets the chooser would start the chooser's handler
  // again.
  setting_chooser_ = true;
  SetControlText(Spin(chooser).edit(), text);
  setting_chooser_ = false;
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
  // The new text may be longer than the old, and the label would cut it off at its former width.
  FitLabel3();
}

void TmaindizForm::SetChooserMaximum(Chooser chooser, int maximum) {
  Spin(chooser).SetMaximum(maximum);
}

void TmaindizForm::ShowErrorBox(const std::string& caption, const std::string& text) {
  // Over the list window when the operator works there (its CSV, its actions).
  const HWND owner = list_window_.Holds(GetActiveWindow()) ? list_window_.hwnd() : hwnd_;
  // Returns only after the box is closed; until then its owner takes no input.
  MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONERROR);
}

void TmaindizForm::ContextMenu(HWND edit, int x, int y) {
  const POINT at = MenuPoint(edit, x, y);
  HMENU menu = CreatePopupMenu();
  // The memo offers copying and the report's actions; the other edit with this menu, SpinEdit1's,
  // offers full editing and the catalogue list.
  if (edit == Memo1) {
    AppendEditEntries(menu, edit, EditEntries::kRead);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendReportEntries(menu, kReportMenu);
  } else {
    AppendEditEntries(menu, edit, EditEntries::kAll);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kOpenListCommandId, Wide(kListOpenEntry).c_str());
  }
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  // TPM_RETURNCMD hands the choice back instead of sending WM_COMMAND, so OnCommand is called
  // directly with what the edit did not take; 0 means nothing was chosen.
  if (chosen && !TakeEditEntry(edit, chosen)) OnCommand(static_cast<int>(chosen), 0);
}

// Label3 takes the size of its text.
void TmaindizForm::FitLabel3() {
  const std::wstring text = ControlTextW(Label3);
  HDC dc = GetDC(Label3);
  // The text has to be measured in the font the label draws with, not in the context's default
  // one.
  const HGDIOBJ old = SelectObject(dc, font_);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(Label3, dc);
  // The design's height is the least the label gets, so an empty text leaves it with width 0 but
  // not without height. The row is found because Build gave Label3 its id from the table.
  const int height = Scaled(DesignRowOf(GetDlgCtrlID(Label3))->place.height, dpi_);
  SetWindowPos(Label3, nullptr, 0, 0, size.cx, std::max<int>(size.cy, height),
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  // Drawn whole again: the text was drawn at the old size when it was set.
  InvalidateRect(Label3, nullptr, TRUE);
}

}  // namespace diz::win32
