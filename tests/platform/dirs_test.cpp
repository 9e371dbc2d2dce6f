/*
 * Checks where a per-user data folder is looked for, given two environment variables, and how a
 * folder is created and made the current one. The first test is a table run under replaced
 * variables. The others share a fixture that remembers the working directory, since entering a
 * folder changes it for the whole process and would otherwise carry over into later tests.
 */
#include "platform/dirs.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>

#include "platform/win32_text.h"
#else
#include <sys/stat.h>
#endif

#include <filesystem>

#include "errors/errors.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The data variable when it holds an absolute path, else a folder under home:
// XDG_DATA_HOME and HOME on POSIX, APPDATA and USERPROFILE on Windows.
TEST(UserDataDir, FromTheDataVariableElseHome) {
  struct Case {
    // nullopt stands for an unset variable, as distinct from one set to an empty string.
    std::optional<std::string> data, home;
    const char* expected;  // nullptr: no folder can be found
  };
#ifdef _WIN32
  const char* const variables[] = {"APPDATA", "USERPROFILE"};
  const Case cases[] = {
      {"C:\\Users\\ann\\AppData\\Roaming", "C:\\Users\\ann",
       "C:\\Users\\ann\\AppData\\Roaming\\dizel"},
      {std::nullopt, "C:\\Users\\ann", "C:\\Users\\ann\\AppData\\Roaming\\dizel"},
      {"AppData", "D:/home/ann", "D:/home/ann\\AppData\\Roaming\\dizel"},  // relative: ignored
      {"\\\\server\\ann", std::nullopt, "\\\\server\\ann\\dizel"},
      {"C:", "C:\\Users\\ann", "C:\\Users\\ann\\AppData\\Roaming\\dizel"},  // a drive's folder
      {std::nullopt, std::nullopt, nullptr},
      {"AppData", "ann", nullptr},
  };
#else
  const char* const variables[] = {"XDG_DATA_HOME", "HOME"};
  const Case cases[] = {
      {"/x/data", "/home/ann", "/x/data/dizel"},
      {std::nullopt, "/home/ann", "/home/ann/.local/share/dizel"},
      {"", "/home/ann", "/home/ann/.local/share/dizel"},
      {"data", "/home/ann", "/home/ann/.local/share/dizel"},  // relative: ignored
      {"/x/data", std::nullopt, "/x/data/dizel"},
      {std::nullopt, std::nullopt, nullptr},
      {"data", "home", nullptr},
  };
#endif
  for (const Case& c : cases) {
    // Both variables are overridden in each round, nullopt included, so the environment of whoever
    // runs the test cannot decide the result.
    ScopedEnv data(variables[0], c.data);
    ScopedEnv home(variables[1], c.home);
    const std::string what = c.data.value_or("(unset)") + ", " + c.home.value_or("(unset)");
    if (c.expected) {
      EXPECT_EQ(os::UserDataDir("dizel"), c.expected) << what;
    } else {
      EXPECT_THROW(os::UserDataDir("dizel"), IoError) << what;
    }
  }
}

class EnterDir : public testing::Test {
 protected:
  void SetUp() override { old_cwd = fs::current_path(); }
  // Runs before the members are destroyed, so the process has left dir by the time TempDir ends;
  // Windows refuses to remove a current folder.
  void TearDown() override { fs::current_path(old_cwd); }

  TempDir dir;
  fs::path old_cwd;
};

TEST_F(EnterDir, CreatesTheMissingFoldersPrivateAndEntersThem) {
  const std::string target = dir / "data/dizel/";
#ifdef _WIN32
  os::EnterDir(target);  // no permission bits: the folders take what their parent passes on
#else
  // Under 022 a folder made with mode 0777 would end up 0755, so finding 0700 below shows that the
  // privacy does not come from the umask.
  const mode_t old_umask = ::umask(022);
  os::EnterDir(target);
  ::umask(old_umask);
  for (const char* folder : {"data", "data/dizel"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir / folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
#endif
  // The temporary folder may itself be reached through a link, while current_path gives the
  // resolved name, hence canonical.
  EXPECT_EQ(fs::current_path(), fs::canonical(dir.path() / "data/dizel"));
  // Relative names now mean files in that folder; entering it again is fine.
  WriteBytes("DVI.Tex", "x");
  // Stepping out first makes the second call enter a folder that already exists; the file
  // surviving shows it was not made afresh.
  fs::current_path(old_cwd);
  os::EnterDir(target);
  EXPECT_TRUE(fs::exists(dir / "data/dizel/DVI.Tex"));
}

TEST_F(EnterDir, UsesALinkToAFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "link");
  // The link is a middle component, so dizel has to appear inside real.
  os::EnterDir(dir / "link/dizel");
  EXPECT_EQ(fs::current_path(), fs::canonical(dir / "real/dizel"));
}

TEST_F(EnterDir, AFileInTheWayIsAnErrorAndTheFolderStays) {
  WriteBytes(dir / "data", "not a folder");
  const fs::path before = fs::current_path();
  try {
    os::EnterDir(dir / "data/dizel");
    FAIL() << "no error";
  } catch (const IoError& e) {
#ifdef _WIN32
    EXPECT_EQ(e.message(),
              dir / "data" + ": create folder: " + os::win32::SystemMessage(ERROR_DIRECTORY));
#else
    // The message names data, the component that blocks the way, not the longer path asked for.
    EXPECT_EQ(e.message(), dir / "data" + ": create folder: Not a directory");
#endif
  }
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(testing_support::ReadBytes(dir / "data"), "not a folder");
}

}  // namespace
}  // namespace diz
