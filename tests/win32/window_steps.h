// The steps that several of the window's test files take with the driver
// (window_driver.h), as GoogleTest assertions where a step can fail:
//
//   TempDir dir;
//   WindowDriver w(DIZ_EXE, {}, dir.path().string());
//   ASSERT_TRUE(StoredAStroke(w));                  // up, first report, 170 stored into slot 1
//   w.Close(CloseBy::kButton);
//   SavedStroke(dir) == 170.0
//   ASSERT_TRUE(PrintThroughTheDialog(w, true));    // Ctrl+P, OK in the print dialog
//   SpooledDocuments().size()                       // one more in the queue's spool
//   RegionalMarks marks(L",", L" ");                // programs started now: "84,5"
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"

namespace diz::testing_support {

// An environment variable's value; "" where it is not set.
std::string Env(const char* name);

// Windows-1251 bytes as UTF-16.
std::wstring Wide(std::string_view cp1251);

// The window up, with its first report.
::testing::AssertionResult Ready(WindowDriver& w);

// Ready, and a stroke of 170 stored into slot 1 ("Изменения", no box).
::testing::AssertionResult StoredAStroke(WindowDriver& w);

// Slot 1's stroke in the DVI.Tex that a run saved in dir.
double SavedStroke(const TempDir& dir);

// A control's place and size in its window's client area.
RECT PlaceOf(HWND control);

// A control's context menu opened as a right click inside it opens it, the
// focus left where it was.
void OpenContextMenu(HWND control);

// Whether holds() comes true within 30 s.
bool Eventually(const std::function<bool()>& holds);

// The print queue's documents (CUPS keeps each job's in its spool, whose
// folder DIZ_CUPS_SPOOL names, as d*-001), in order; none without a queue.
std::vector<std::filesystem::path> SpooledDocuments();

// The user's decimal and thousands marks in the regional settings
// (HKCU\Control Panel\International), set for one scope; a program started
// meanwhile reads them (one running takes them up only as the Control Panel
// makes it: RemoteProbe::TakeRegionalSettings, then WM_SETTINGCHANGE "intl").
class RegionalMarks {
 public:
  RegionalMarks(const wchar_t* decimal, const wchar_t* thousands)
      : decimal_(L"sDecimal", decimal), thousands_(L"sThousand", thousands) {}

  // The marks as a program reads them.
  static std::wstring Read(LCTYPE which);

 private:
  class Value {
   public:
    Value(const wchar_t* name, const wchar_t* mark);
    ~Value();
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

   private:
    void Set(const wchar_t* mark);
    const wchar_t* name_;
    wchar_t old_[16] = {};
    bool had_ = false;
  };
  Value decimal_, thousands_;
};

// Ctrl+P, and the print dialog answered: the printer chosen (when given) and
// OK, or Cancel.
::testing::AssertionResult PrintThroughTheDialog(WindowDriver& w, bool print,
                                                 const std::wstring& printer = L"");

}  // namespace diz::testing_support
