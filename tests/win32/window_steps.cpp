/*
 * Drives the program's window through whole steps and looks at what they leave behind: the saved
 * catalogue, the spool folder, the registry. The steps that can fail return an assertion result
 * with the reason, and they build on each other, so a stored stroke first needs a ready window.
 * Steps that finish in another process are polled or waited for, since their effects come later
 * than the call. The regional marks live in the user's registry and are put back when their object
 * goes out of scope.
 */
#include "tests/win32/window_steps.h"

#include <algorithm>
#include <cstdlib>

#include "catalogue/catalogue_file.h"
#include "platform/win32_text.h"
#include "text/cp1251.h"

namespace diz::testing_support {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::wstring Wide(std::string_view cp1251) {
  return os::win32::Utf16(Cp1251ToUtf8(cp1251));
}

::testing::AssertionResult Ready(WindowDriver& w) {
  if (!w.found()) return ::testing::AssertionFailure() << w.failure();
  if (!w.WaitForReport()) return ::testing::AssertionFailure() << "no first report within 30 s";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult StoredAStroke(WindowDriver& w) {
  if (auto ready = Ready(w); !ready) return ready;
  // A box opened while typing is dropped here; only one from the button fails the step.
  w.Type("ss_LabeledEdit", L"170");
  if (auto box = w.Click("Button2")) return ::testing::AssertionFailure() << "a box: " << box->text;
  return ::testing::AssertionSuccess();
}

double SavedStroke(const TempDir& dir) {
  Catalogue saved;
  ReadCatalogueFile(saved, dir / "DVI.Tex");
  return saved.slot(1).SS;
}

RECT PlaceOf(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  // The RECT is passed as two points, its corners, and nullptr means they come in as screen
  // coordinates.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void OpenContextMenu(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  // Posted rather than sent, because a menu's own loop would hold a sender until the menu closes.
  // The point is in screen coordinates, 4 pixels inside the corner.
  PostMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control),
               MAKELPARAM(r.left + 4, r.top + 4));
}

bool Eventually(const std::function<bool()>& holds) {
  // 3000 sleeps of 10 ms make the 30 s, plus whatever time holds() itself takes.
  for (int i = 0; i < 3000; ++i) {
    if (holds()) return true;
    Sleep(10);
  }
  return holds();
}

std::vector<fs::path> SpooledDocuments() {
  std::vector<fs::path> documents;
  const std::string spool = Env("DIZ_CUPS_SPOOL");
  if (spool.empty()) return documents;
  for (const auto& entry : fs::directory_iterator(spool)) {
    const std::string name = entry.path().filename().string();
    // "d00012-001" passes, while "c00012" does not.
    if (name.size() > 4 && name[0] == 'd' && name.ends_with("-001")) {
      documents.push_back(entry.path());
    }
  }
  std::sort(documents.begin(), documents.end());
  return documents;
}

namespace {

constexpr const wchar_t* kInternational = L"Control Panel\\International";

}  // namespace

std::wstring RegionalMarks::Read(LCTYPE which) {
  wchar_t mark[8] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, which, mark, 8);
  return mark;
}

RegionalMarks::Value::Value(const wchar_t* name, const wchar_t* mark) : name_(name) {
  DWORD size = sizeof old_;
  // The old mark must be read before Set overwrites it; had_ then decides between restoring and
  // deleting.
  had_ = RegGetValueW(HKEY_CURRENT_USER, kInternational, name_, RRF_RT_REG_SZ, nullptr, old_,
                      &size) == ERROR_SUCCESS;
  Set(mark);
}

RegionalMarks::Value::~Value() {
  if (had_) {
    Set(old_);
  } else {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kInternational, name_);
  }
}

void RegionalMarks::Value::Set(const wchar_t* mark) {
  // The size is in bytes and counts the terminating null: "," takes 4.
  RegSetKeyValueW(HKEY_CURRENT_USER, kInternational, name_, REG_SZ, mark,
                  static_cast<DWORD>((wcslen(mark) + 1) * sizeof(wchar_t)));
}

namespace {

// The print dialog: a dialog of the window's thread, not a box, with a list
// of printers.
bool IsPrintDialog(HWND dialog) {
  return !IsMessageBox(dialog) && FindChild(dialog, L"ComboBox") != nullptr;
}

}  // namespace

::testing::AssertionResult PrintThroughTheDialog(WindowDriver& w, bool print,
                                                 const std::wstring& printer) {
  if (!w.Press({VK_CONTROL, 'P'})) return ::testing::AssertionFailure() << "no foreground window";
  const HWND dialog = w.WaitForDialog(IsPrintDialog);
  if (!dialog) return ::testing::AssertionFailure() << "Ctrl+P opened no print dialog";
  if (!printer.empty()) {
    const HWND list = FindChild(dialog, L"ComboBox");
    // The -1 searches the whole list, and an entry matches when it begins with the given text.
    if (SendMessageW(list, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(printer.c_str())) == CB_ERR) {
      return ::testing::AssertionFailure() << "the dialog lists no such printer";
    }
    // CB_SELECTSTRING does not notify the parent, so the dialog is told of the new choice by hand.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  }
  PressButton(dialog, print ? IDOK : IDCANCEL);
  w.WaitUntilIdle();
  // Success means the dialog was answered, not that a document has reached the queue.
  return ::testing::AssertionSuccess();
}

}  // namespace diz::testing_support
