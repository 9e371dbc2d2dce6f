// The installer (DIZ_SETUP, the NSIS setup of packaging/windows/) in the
// test's Wine prefix: a silent per-user install, its files, Start-menu
// shortcut and uninstall entry, the program started as its shortcut starts it
// saving into %APPDATA%\dizel, and a silent uninstall that keeps the catalogue.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "catalogue/catalogue_file.h"
#include "platform/win32_text.h"
#include "tests/temp_dir.h"
#include "tests/win32/window_driver.h"

namespace diz::testing_support {
namespace {

// The known folder id of this user, as a path.
std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
  CoTaskMemFree(path);
  return result;
}

struct Shortcut {
  std::wstring target, arguments, folder;
};

// A .lnk file's target, arguments and working folder, read through the shell.
std::optional<Shortcut> ReadShortcut(const std::filesystem::path& lnk) {
  std::optional<Shortcut> result;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return result;
  }
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ))) {
      wchar_t target[MAX_PATH] = {}, arguments[1024] = {}, folder[MAX_PATH] = {};
      link->GetPath(target, MAX_PATH, nullptr, 0);
      link->GetArguments(arguments, 1024);
      link->GetWorkingDirectory(folder, MAX_PATH);
      result = Shortcut{target, arguments, folder};
    }
    file->Release();
  }
  link->Release();
  return result;
}

std::wstring UninstallValue(const wchar_t* name) {
  wchar_t value[512] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER,
                   L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\dizel", name,
                   RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return L"";
  }
  return value;
}

// Waits until path is gone; false after 30 s.
bool Disappears(const std::filesystem::path& path) {
  for (int i = 0; i < 3000 && std::filesystem::exists(path); ++i) Sleep(10);
  return !std::filesystem::exists(path);
}

// The installer (DIZ_SETUP) in this Wine prefix: a silent per-user install,
// the program started as its shortcut starts it, a silent uninstall.
TEST(Installer, InstallsRunsFromTheShortcutAndUninstallsKeepingTheCatalogue) {
  const char* setup = std::getenv("DIZ_SETUP");
  if (!setup || !*setup) GTEST_SKIP() << "no installer (DIZ_SETUP)";
  ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
  const std::filesystem::path folder = KnownFolder(FOLDERID_LocalAppData) / "Programs" / "dizel";
  const std::filesystem::path lnk =
      KnownFolder(FOLDERID_Programs) / L"Расчет времени судового дизеля.lnk";
  const std::filesystem::path data = KnownFolder(FOLDERID_RoamingAppData) / "dizel";
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);

  TempDir dir;
  EXPECT_EQ(
      RunProgram(setup, {"/S"}, dir.path().string(), dir / "err.txt", std::chrono::seconds(60))
          .code,
      0);
  for (const char* file : {"diz.exe", "diztable.exe", "readme.txt", "uninstall.exe"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
  }
  const std::optional<Shortcut> shortcut = ReadShortcut(lnk);
  ASSERT_TRUE(shortcut) << "no shortcut " << lnk.string();
  EXPECT_TRUE(std::filesystem::equivalent(shortcut->target, folder / "diz.exe"));
  EXPECT_EQ(shortcut->arguments, L"--user-data");
  EXPECT_EQ(UninstallValue(L"DisplayName"), L"Расчет времени судового дизеля");
  EXPECT_EQ(UninstallValue(L"DisplayVersion"), os::win32::Utf16(DIZ_VERSION));
  EXPECT_FALSE(UninstallValue(L"Publisher").empty());
  EXPECT_EQ(UninstallValue(L"DisplayIcon"), (folder / "diz.exe").wstring() + L",0");
  EXPECT_NE(UninstallValue(L"UninstallString").find(L"uninstall.exe"), std::wstring::npos);

  {
    WindowDriver w(os::win32::Utf8(shortcut->target), {os::win32::Utf8(shortcut->arguments)},
                   os::win32::Utf8(shortcut->folder.empty() ? folder.wstring() : shortcut->folder));
    ASSERT_TRUE(w.found()) << w.failure();
    ASSERT_TRUE(w.WaitForReport());
    w.Type("ss_LabeledEdit", L"170");
    EXPECT_EQ(w.Click("Button2"), std::nullopt);
    EXPECT_EQ(w.Close(CloseBy::kButton), 0);
  }
  Catalogue saved;
  ReadCatalogueFile(saved, (data / "DVI.Tex").string());
  EXPECT_EQ(saved.slot(1).SS, 170.0);
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "diz0.PAS"));
  EXPECT_FALSE(std::filesystem::exists(folder / "DVI.Tex"));

  EXPECT_EQ(RunProgram((folder / "uninstall.exe").string(), {"/S"}, dir.path().string(),
                       dir / "err.txt", std::chrono::seconds(60))
                .code,
            0);
  EXPECT_TRUE(Disappears(folder));
  EXPECT_FALSE(std::filesystem::exists(lnk));
  EXPECT_EQ(UninstallValue(L"DisplayName"), L"");
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "DVI.Tex"));
  CoUninitialize();
}

}  // namespace
}  // namespace diz::testing_support
