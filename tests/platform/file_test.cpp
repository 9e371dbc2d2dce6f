// ReplaceFile's contract on its own: it writes the chunks as the whole new
// content, keeps the old file whole when it cannot, and fails with an IoError
// naming the file. Each case runs on the POSIX and the Win32 family alike
// unless it needs what only one of them has.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>  // before platform/file.h, which undoes its ReplaceFile macro
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.h"
#include "platform/file.h"
#include "tests/full_disk.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

void Replace(const std::string& name, const std::vector<std::string_view>& chunks) {
  os::ReplaceFile(name, chunks);
}

// The names in a folder, to see that no temporary file stays behind.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  return names;
}

const std::vector<std::string> kOnlyTheFile = {"DVI.Tex"};

TEST(ReplaceFileWrites, TheChunksInOrderAsBytes) {
  struct Case {
    const char* what;
    std::string before;  // empty: no file yet
    std::vector<std::string_view> chunks;
    std::string after;
  };
  const std::string big(70000, '\xC4');
  const Case cases[] = {
      {"a new file", "", {"AB", "CD"}, "ABCD"},
      {"bytes untranslated",
       "",
       {std::string_view("\r\n\0\x1A\xFF", 5), "\n"},
       std::string("\r\n\0\x1A\xFF\n", 6)},
      {"over a longer file", std::string(5040, 'x'), {"short"}, "short"},
      {"over a shorter file", "old", {big}, big},
      {"empty chunks", "old", {"", "A", ""}, "A"},
      {"no chunks at all", "old", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = dir / "DVI.Tex";
    if (!c.before.empty()) WriteBytes(file, c.before);
    Replace(file, c.chunks);
    EXPECT_EQ(ReadBytes(file), c.after);
    EXPECT_EQ(Names(dir.path()), kOnlyTheFile);
  }
}

TEST(ReplaceFileWrites, AKeptFileKeepsItsPermissions) {
  TempDir dir;
#ifdef _WIN32
  // Symbolic links need a privilege there; the attributes stand for the permissions.
  const std::string file = dir / "DVI.Tex";
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const std::wstring wide = fs::path(file).wstring();
  WriteBytes(file, "old");
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), kKept));
  Replace(file, {"new"});
  EXPECT_EQ(ReadBytes(file), "new");
  EXPECT_EQ(::GetFileAttributesW(wide.c_str()) & (kKept | FILE_ATTRIBUTE_READONLY), kKept);
#else
  // Through a symbolic link: the file it points to is replaced, the link stays.
  const std::string real = dir / "real.bin";
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  WriteBytes(real, "old");
  fs::permissions(real, mode);
  fs::create_symlink("real.bin", dir / "DVI.Tex");
  Replace(dir / "DVI.Tex", {"new"});
  EXPECT_TRUE(fs::is_symlink(dir / "DVI.Tex"));
  EXPECT_EQ(ReadBytes(real), "new");
  EXPECT_EQ(fs::status(real).permissions(), mode);
#endif
}

// What must not be replaced fails, names the file and leaves everything in
// the folder as it was, with no temporary file.
TEST(ReplaceFileKeeps, WhatMayNotBeReplacedAndFailsNamingIt) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string reason;  // empty: any reason the system gives
  };
  const Case cases[] = {
      {"a read-only file",
       [](const std::string& file) {
         WriteBytes(file, "old");
         fs::permissions(file,
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       os::PermissionDeniedReason()},
      {"a folder", [](const std::string& file) { fs::create_directory(file); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = dir / "DVI.Tex";
    c.make(file);
    const fs::file_type type = fs::status(file).type();
    try {
      Replace(file, {"new"});
      ADD_FAILURE() << "replaced";
    } catch (const IoError& e) {
      EXPECT_EQ(e.file(), file);
      EXPECT_EQ(std::string(e.what()).rfind(file + ": ", 0), 0u) << e.what();
      if (!c.reason.empty()) {
        EXPECT_EQ(e.reason(), c.reason);
      }
    }
    EXPECT_EQ(fs::status(file).type(), type);
    if (type == fs::file_type::regular) {
      EXPECT_EQ(ReadBytes(file), "old");
    }
    EXPECT_EQ(Names(dir.path()), kOnlyTheFile);
  }
}

TEST(ReplaceFileFails, InAFolderThatIsNotThereAndCreatesNothing) {
  TempDir dir;
  const std::string file = (dir.path() / "missing" / "DVI.Tex").string();
  try {
    Replace(file, {"new"});
    ADD_FAILURE() << "replaced";
  } catch (const IoError& e) {
    EXPECT_EQ(e.file(), file);
    EXPECT_FALSE(e.operation().empty());
    EXPECT_FALSE(e.reason().empty());
  }
  EXPECT_TRUE(Names(dir.path()).empty());
}

// A write that fails part way (here past a file-size limit) leaves the old
// content whole and no temporary file.
TEST(ReplaceFileKeeps, TheOldFileWholeWhenAWriteFails) {
#ifdef _WIN32
  GTEST_SKIP() << "no file size limit (setrlimit) on Windows to make a write fail";
#else
  TempDir dir;
  const std::string file = dir / "DVI.Tex";
  WriteBytes(file, "old content");
  const std::string chunk(2000, 'n');
  std::string operation;
  try {
    const testing_support::FileSizeLimit limit(3000);
    Replace(file, {chunk, chunk});
  } catch (const IoError& e) {
    EXPECT_EQ(e.file(), file);
    operation = e.operation();
  }

  EXPECT_EQ(operation, "write");
  EXPECT_EQ(ReadBytes(file), "old content");
  EXPECT_EQ(Names(dir.path()), kOnlyTheFile);
#endif
}

}  // namespace
}  // namespace diz
