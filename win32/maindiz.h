// TmaindizForm: the calculator's only window, in plain Win32 and Common
// Controls. It only wires: every control, its place, text, tab stop and event
// comes from the design table (kMaindizForm, handlers/form_design.h), made by
// its kind, its edit field, its chooser and its handler; every event is
// handed to FormHandlers (handlers/form_handlers.h), which runs the handler
// the design names, reads and writes the controls through this window as its
// FormView, and shows the error box (MessageBoxW, error icon, OK, captioned
// after the program file) after a handler that failed.
//
// The report on screen leaves the window through Memo1's context menu (right
// click, the menu key) and the entries' Ctrl keys from anywhere in the window
// (kReportMenu, handlers/report_menu.h; win32/report_output.h): always the
// last report computed, which a failed handler leaves as it was.
//
// Ctrl+F and F4, from anywhere in the window, open the catalogue list
// (win32/catalogue_list_window.h): a row picked there is typed into
// SpinEdit1, and the list follows every handler's run.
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
// to another scale. The decimal separator follows the user's regional settings
// (WM_SETTINGCHANGE "intl").
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "handlers/form_handlers.h"
#include "handlers/report_menu.h"
#include "win32/catalogue_list_window.h"
#include "win32/labeled_edit.h"
#include "win32/spin_edit.h"

namespace diz::win32 {

// The decimal separator of the user's regional settings (LOCALE_SDECIMAL)
// when it is one Windows-1251 character, else ".".
char UserDecimalSep();

class TmaindizForm : private FormView {
 public:
  // run: the catalogue the handlers store into; program_path: the program
  // file, whose name captions the error box. run must outlive the window.
  TmaindizForm(HINSTANCE instance, RunCatalogue& run, const std::wstring& program_path);
  ~TmaindizForm();
  TmaindizForm(const TmaindizForm&) = delete;
  TmaindizForm& operator=(const TmaindizForm&) = delete;

  // Creates and shows the window; FormActivate follows from the event loop.
  HWND Create(int show);

  // The event loop's first look at a message: the report's Ctrl keys and the
  // list's keys, then the dialog keys (Tab, the arrows among buttons, Alt+C),
  // the list window's among them. True when taken.
  bool TakeKeys(MSG& msg);

  // Called when the session ends (logoff, shutdown) while the window is open;
  // it must save, since the process ends right after.
  std::function<void()> session_ending;

 private:
  // The controls as the handlers see them (FormView); texts Windows-1251.
  std::string EditText(EditField field) const override;
  std::string ChooserText(Chooser chooser) const override;
  void SetEditText(EditField field, const std::string& text) override;
  void SetReportLines(const std::array<std::string, kReportLines>& lines) override;
  void SetGroupText(const std::string& text) override;
  void SetChooserMaximum(Chooser chooser, int maximum) override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override;

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK MemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                   DWORD_PTR form);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  // A control of the design made as its kind.
  void Build(const FormControl& c);
  SpinEdit& Spin(Chooser chooser) { return chooser == Chooser::kSlot ? SpinEdit1 : grup_SE; }
  const SpinEdit& Spin(Chooser chooser) const {
    return chooser == Chooser::kSlot ? SpinEdit1 : grup_SE;
  }
  void Layout(int dpi);
  void OnCommand(int id, int code);
  // A handler run through FormHandlers, then the open list brought up to date.
  void Run(Handler handler);
  void FitLabel3();

  // The report menu at screen point (x, y), or by the memo's top-left corner
  // when the keyboard asked for it (-1, -1): the edit's own Copy and Select
  // all, then the report's entries.
  void ReportMenu(int x, int y);
  void Take(ReportAction action);

  HINSTANCE instance_;
  FormHandlers form_;
  HWND hwnd_ = nullptr;
  int dpi_ = 96;
  HFONT font_ = nullptr;
  HICON glyph_ = nullptr;
  HICON icon_big_ = nullptr;
  HICON icon_small_ = nullptr;
  HACCEL report_keys_ = nullptr;

  // The controls with a part of their own in the window; the labelled edits
  // (nn_LabeledEdit ... nazv_LabeledEdit) by the field each holds, and the
  // buttons by their ids alone.
  HWND Memo1 = nullptr;
  HWND BitBtn1 = nullptr;
  SpinEdit SpinEdit1;
  HWND Label3 = nullptr;
  SpinEdit grup_SE;
  std::map<EditField, LabeledEdit> edits_;
  CatalogueListWindow list_;

  HWND focus_ = nullptr;  // the control to get the focus when the window is activated
  bool ready_ = false;    // the controls exist
  bool activated_ = false;
};

}  // namespace diz::win32
