#include "platform/dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/errors.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(UserDataDir, FromXdgDataHomeElseHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    const char* expected;  // nullptr: no folder can be found
  };
  const Case cases[] = {
      {"/x/data", "/home/ann", "/x/data/dizel"},
      {std::nullopt, "/home/ann", "/home/ann/.local/share/dizel"},
      {"", "/home/ann", "/home/ann/.local/share/dizel"},
      {"data", "/home/ann", "/home/ann/.local/share/dizel"},  // relative: ignored
      {"/x/data", std::nullopt, "/x/data/dizel"},
      {std::nullopt, std::nullopt, nullptr},
      {"data", "home", nullptr},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    const std::string what = c.xdg.value_or("(unset)") + ", " + c.home.value_or("(unset)");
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
  void TearDown() override { fs::current_path(old_cwd); }

  TempDir dir;
  fs::path old_cwd;
};

TEST_F(EnterDir, CreatesTheMissingFoldersPrivateAndEntersThem) {
  const mode_t old_umask = ::umask(022);
  const std::string target = dir / "data/dizel/";
  os::EnterDir(target);
  ::umask(old_umask);
  EXPECT_EQ(fs::current_path(), fs::canonical(dir.path() / "data/dizel"));
  for (const char* folder : {"data", "data/dizel"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir / folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  // Relative names now mean files in that folder; entering it again is fine.
  WriteBytes("DVI.Tex", "x");
  fs::current_path(old_cwd);
  os::EnterDir(target);
  EXPECT_TRUE(fs::exists(dir / "data/dizel/DVI.Tex"));
}

TEST_F(EnterDir, UsesALinkToAFolder) {
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "link");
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
    EXPECT_EQ(e.message(), dir / "data" + ": create folder: Not a directory");
  }
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(testing_support::ReadBytes(dir / "data"), "not a folder");
}

}  // namespace
}  // namespace diz
