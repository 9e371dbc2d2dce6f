// TmaindizForm: the calculator's only window, in plain Win32 and Common
// Controls. On the left the 19-line report; on the right the seven inputs of
// the engine, the slot chooser (1..90), the load-group chooser (1..6),
// "Изменения", "Нулевой расчет" and Close.
//
// The class only wires controls to the core, as the Qt window does: each
// handler hands the texts of the edits and the choosers (Windows-1251) to the
// Calculator (report/calculator.h), which runs the handler's steps, and shows
// the report that comes back. An error ends the handler at the failing step;
// afterwards the error box shows it (MessageBoxW, error icon, OK, caption the
// application title of the program file) and the event loop goes on.
//
//   TmaindizForm form(instance, L"C:\\Tools\\diz.exe");  // error boxes captioned "Diz"
//   HWND hwnd = form.Create(SW_SHOWNORMAL);   // shown; the first report follows
//                                             // from the event loop (FormActivate)
//   ... GetMessage / IsDialogMessage / DispatchMessage until WM_QUIT ...
//
// The form is built from the design (report/form_design.h): caption, place
// and size, font, each control's kind, place, text, limits and tab order.
// Places and sizes are those of the design at 96 dpi, scaled to the window's
// DPI (the program is per-monitor DPI aware), again when WM_DPICHANGED moves
// the window to another scale. The decimal separator follows the user's
// regional settings (WM_SETTINGCHANGE "intl").
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "handlers/calculator.h"
#include "report/report.h"
#include "win32/controls.h"
#include "win32/labeled_edit.h"
#include "win32/spin_edit.h"

namespace diz::win32 {

// The separator of the user's regional settings (LOCALE_SDECIMAL) when it is
// one Windows-1251 character, else ".".
char UserDecimalSep();

class TmaindizForm {
 public:
  // program_path: the program file, whose name captions the error box.
  TmaindizForm(HINSTANCE instance, std::wstring program_path, Calculator& calc);
  ~TmaindizForm();
  TmaindizForm(const TmaindizForm&) = delete;
  TmaindizForm& operator=(const TmaindizForm&) = delete;

  // Creates and shows the window; FormActivate follows from the event loop.
  HWND Create(int show);
  HWND hwnd() const { return hwnd_; }

  // Called when the session ends (logoff, shutdown) while the window is open;
  // it must save, since the process may end right after.
  std::function<void()> session_ending;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK MemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                   DWORD_PTR form);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void CreateControls();
  LabeledEdit* Edit(Control c);  // the labelled edit c, or nullptr
  void Layout(int dpi);
  void OnCommand(int id, int code);

  void FormActivate();
  void SpinEdit1Change();
  void Button2Click();
  void grup_SEChange();
  void Button1Click();

  EditTexts Edits() const;
  ChooserTexts Choosers() const;
  void ShowReport(const std::optional<Report>& report);
  void FitLabel3();

  // The report memo's context menu at screen point (x, y), or below the memo's
  // caret corner when the keyboard asked for it (-1, -1): the edit's own Copy
  // and Select all, and the whole report copied or saved.
  void ReportMenu(int x, int y);
  void CopyReport();
  void SaveReport();
  void Guarded(void (TmaindizForm::*handler)());
  void ShowError(const std::string& message);

  HINSTANCE instance_;
  std::wstring program_path_;
  Calculator& calc_;
  HWND hwnd_ = nullptr;
  int dpi_ = 96;
  HFONT font_ = nullptr;
  HICON glyph_ = nullptr;
  HICON icon_big_ = nullptr;
  HICON icon_small_ = nullptr;

  HWND Memo1 = nullptr;
  HWND BitBtn1 = nullptr;
  LabeledEdit nn_LabeledEdit;
  LabeledEdit kvt_LabeledEdit;
  LabeledEdit dd_LabeledEdit;
  LabeledEdit ss_LabeledEdit;
  LabeledEdit mat_LabeledEdit;
  LabeledEdit pol_LabeledEdit;
  HWND Button2 = nullptr;
  SpinEdit SpinEdit1;
  LabeledEdit nazv_LabeledEdit;
  HWND Label3 = nullptr;
  SpinEdit grup_SE;
  HWND Button1 = nullptr;

  HWND focus_ = nullptr;  // the control to get the focus when the window is activated
  bool ready_ = false;    // the controls exist
  bool activated_ = false;
};

}  // namespace diz::win32
