// TmaindizForm: the calculator's window, in plain Win32 and Common Controls.
// It only wires: every control, its place, text, tab stop and event comes
// from the design table (kMaindizForm, handlers/form_design.h), made by its
// kind, its edit field, its chooser and its handler; every event is handed to
// FormHandlers (handlers/form_handlers.h), which runs the handler the design
// names, reads and writes the controls through this window as its FormView,
// and shows the error box (MessageBoxW, error icon, OK, captioned after the
// program file) after a handler that failed.
//
// The report on screen leaves the window through ReportOutput
// (handlers/report_output.h) over this front end's dialogs, clipboard and
// GDI printing (win32/report_output.h): Memo1's context menu (right click,
// the menu key) and the entries' keys (kReportMenu: Ctrl+S, Ctrl+P, F1) from
// anywhere in the window. F1 and "Как рассчитано…" open the explanation's
// window (ExplanationPresenter over win32/explanation_window.h), where
// Escape closes, and Ctrl+S and Ctrl+P take the explanation out.
//
// The catalogue's window (CatalogueListPresenter over win32/
// catalogue_list_window.h) opens by Ctrl+F or F4 from either window, or by
// "Каталог…" in SpinEdit1's context menu; the presenter lives as long as
// this window and follows every handler's run and store by itself. Ctrl+Z
// takes back the last store, Ctrl+Y and Ctrl+Shift+Z take it again, in this
// window and in the list's, wherever the focus is not in a text field (the
// labelled edits, the spin edits, the list's filter keep the keys for their
// own text).
//
//   TmaindizForm form(instance, run.catalogue(), L"C:\\Tools\\diz.exe");  // boxes captioned "diz"
//   HWND hwnd = form.Create(SW_SHOWNORMAL);   // shown; the first report follows
//                                             // from the event loop (FormActivate)
//   MSG msg;
//   while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
//     if (!form.TakeKeys(msg)) { TranslateMessage(&msg); DispatchMessageW(&msg); }
//   }
//
// Places and sizes are the design's at 96 dpi, scaled to the window's DPI (the
// program is per-monitor DPI aware), again when WM_DPICHANGED moves the window
// to another scale. The decimal separator is the user's regional settings'
// (UserDecimalSep), and a change of them (WM_SETTINGCHANGE "intl") is passed
// on to the handlers, whose watchers (the list) show it at once.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

// form_design.h before the handlers' other text headers (MinGW's GCC 12 and
// their constants: see tests/win32/replay_test.cpp).
#include "handlers/form_design.h"
// (the rest)
#include "handlers/catalogue_list_presenter.h"
#include "handlers/explanation_presenter.h"
#include "handlers/form_handlers.h"
#include "handlers/report_output.h"
#include "win32/catalogue_list_window.h"
#include "win32/explanation_window.h"
#include "win32/labeled_edit.h"
#include "win32/report_output.h"
#include "win32/spin_edit.h"
#include "win32/top_window.h"

namespace diz::win32 {

// The decimal separator of the user's regional settings (LOCALE_SDECIMAL)
// when it is one Windows-1251 character, else ".".
char UserDecimalSep();

class TmaindizForm : private TopWindow, private FormView {
 public:
  // run: the catalogue the handlers store into; program_path: the program
  // file, whose name captions the error box. run must outlive the window.
  TmaindizForm(HINSTANCE instance, RunCatalogue& run, const std::wstring& program_path);
  ~TmaindizForm();

  // Creates and shows the window; FormActivate follows from the event loop.
  HWND Create(int show);

  // The event loop's first look at a message: the keys of both windows (the
  // report's Ctrl keys, the list's, undo and redo), then the dialog keys
  // (Tab, the arrows among buttons, Alt+C), the list window's among them.
  // True when taken.
  bool TakeKeys(MSG& msg);

  // Called when the session ends (logoff, shutdown) while the window is open;
  // it must save, since the process ends right after.
  std::function<void()> session_ending;

 private:
  // The controls as the handlers see them (FormView); texts Windows-1251.
  std::string EditText(EditField field) const override;
  std::string ChooserText(Chooser chooser) const override;
  void SetEditText(EditField field, const std::string& text) override;
  void SetChooserText(Chooser chooser, const std::string& text) override;
  char DecimalSeparator() const override { return UserDecimalSep(); }
  void SetReportLines(const std::array<std::string, kReportLines>& lines) override;
  void SetGroupText(const std::string& text) override;
  void SetChooserMaximum(Chooser chooser, int maximum) override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override;

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override;
  void Layout(int dpi) override;
  HWND FirstFocus() const override { return Memo1; }

  static LRESULT CALLBACK MemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                   DWORD_PTR form);
  static LRESULT CALLBACK MenuProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                   DWORD_PTR form);
  // A control of the design made as its kind.
  void Build(const FormControl& c);
  SpinEdit& Spin(Chooser chooser) { return chooser == Chooser::kSlot ? SpinEdit1 : grup_SE; }
  const SpinEdit& Spin(Chooser chooser) const {
    return chooser == Chooser::kSlot ? SpinEdit1 : grup_SE;
  }
  void OnCommand(int id, int code);
  void FitLabel3();
  // A key pressed in either window (WM_KEYDOWN): the list's opening, undo
  // and redo, the report's keys. True when taken.
  bool TakeKey(const MSG& msg);
  // Whether a control keeps Ctrl+Z for its own text.
  bool IsTextField(HWND control) const;

  // The context menu of an edit at screen point (x, y), or by its top-left
  // corner when the keyboard asked for it (-1, -1): Memo1's (the edit's Copy
  // and Select all, then the report's entries) or SpinEdit1's (the edit's
  // entries, then "Каталог…").
  void ContextMenu(HWND edit, int x, int y);

  FormHandlers form_;
  ReportOutputDialogs report_view_;
  ReportOutput out_;
  HICON glyph_ = nullptr;
  HICON icon_big_ = nullptr;
  HICON icon_small_ = nullptr;

  // The controls with a part of their own in the window; the labelled edits
  // (nn_LabeledEdit ... nazv_LabeledEdit) by the field each holds, and the
  // buttons by their ids alone.
  HWND Memo1 = nullptr;
  HWND BitBtn1 = nullptr;
  SpinEdit SpinEdit1;
  HWND Label3 = nullptr;
  SpinEdit grup_SE;
  std::map<EditField, LabeledEdit> edits_;

  CatalogueListWindow list_window_;
  CatalogueListPresenter list_;
  ExplanationWindow explanation_window_;
  ExplanationPresenter explanation_;

  bool ready_ = false;  // the controls exist
  bool activated_ = false;
  bool setting_chooser_ = false;  // a chooser's text set by the handlers: no change event
};

}  // namespace diz::win32
