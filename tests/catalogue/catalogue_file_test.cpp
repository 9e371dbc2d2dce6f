#include "catalogue/catalogue_file.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "catalogue/export.h"
#include "errors/errors.h"
#include "platform/temp_names.h"
#include "tests/catalogue/save_loop.h"
#include "tests/catalogue_image.h"
#include "tests/child_process.h"
#include "tests/full_disk.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

namespace fs = std::filesystem;
using testing_support::Image;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WithStroke;
using testing_support::WriteBytes;

// A catalogue image that exercises every byte: non-zero gaps, stale name bytes,
// a length byte above 10, a NaN, odd codes.
std::string DirtyImage() {
  std::string img;
  for (int i = 0; i < static_cast<int>(Catalogue::kBytes); ++i) {
    img += static_cast<char>((i * 37 + 11) & 0xFF);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(&img[16], &nan, 8);
  img[56] = static_cast<char>(200);
  return img;
}

class CatalogueFile : public testing::Test {
 protected:
  TempDir dir;
  std::string file = dir / "DVI.Tex";
};

TEST_F(CatalogueFile, NoFileGivesBuiltinTableAndSaveCreatesIt) {
  Catalogue cat;
  LoadCatalogue(cat, file);
  EXPECT_TRUE(cat == dvi_);
  EXPECT_FALSE(fs::exists(file));  // nothing is created at start
  SaveCatalogue(cat, file);
  EXPECT_EQ(ReadBytes(file), Image(dvi_));
  EXPECT_EQ(fs::file_size(file), 5040u);
}

TEST_F(CatalogueFile, EveryByteRoundTrips) {
  WriteBytes(file, DirtyImage());
  Catalogue cat;
  LoadCatalogue(cat, file);
  EXPECT_EQ(Image(cat), DirtyImage());
  EXPECT_TRUE(std::isnan(cat.slot(1).obor0));
  WriteBytes(file, "overwritten meanwhile");
  SaveCatalogue(cat, file);
  EXPECT_EQ(ReadBytes(file), DirtyImage());
}

TEST_F(CatalogueFile, LongerFileLoadsNinetyRecordsAndIsCut) {
  WriteBytes(file, DirtyImage() + std::string(100, 'x'));
  Catalogue cat;
  LoadCatalogue(cat, file);
  EXPECT_EQ(Image(cat), DirtyImage());
  SaveCatalogue(cat, file);
  EXPECT_EQ(ReadBytes(file), DirtyImage());
}

TEST_F(CatalogueFile, ShortFileIsAnErrorAndStaysUntouched) {
  for (std::size_t size : {std::size_t{0}, std::size_t{5039}, std::size_t{100}}) {
    const std::string content = DirtyImage().substr(0, size);
    WriteBytes(file, content);
    Catalogue cat;
    try {
      LoadCatalogue(cat, file);
      ADD_FAILURE() << size << ": no error";
    } catch (const IoError& e) {
      EXPECT_EQ(e.file(), file);
      EXPECT_EQ(e.operation(), "read");
    }
    EXPECT_EQ(ReadBytes(file), content);
    // Whole records before the short one were taken.
    const std::size_t whole = size / sizeof(tdvidiz);
    EXPECT_EQ(Image(cat).substr(0, whole * sizeof(tdvidiz)),
              content.substr(0, whole * sizeof(tdvidiz)));
    if (whole + 1 < SAM40) {
      EXPECT_EQ(cat.slot(SAM40).obor0, 0);
    }
  }
}

TEST_F(CatalogueFile, ReadOnlyFileIsTakenAsAbsentAndCannotBeSaved) {
  WriteBytes(file, DirtyImage());
  WriteBytes(dir / "diz0.PAS", "earlier export");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Catalogue cat;
  LoadCatalogue(cat, file);
  EXPECT_TRUE(cat == dvi_);
  try {
    SaveCatalogue(cat, file);
    WriteSourceTable(cat, dir / "diz0.PAS");
    ADD_FAILURE() << "saved over a read-only file";
  } catch (const IoError& e) {
    EXPECT_EQ(e.reason(), os::PermissionDeniedReason());
  }
  EXPECT_EQ(ReadBytes(file), DirtyImage());
  EXPECT_EQ(ReadBytes(dir / "diz0.PAS"), "earlier export");
}

// A catalogue that is no regular file is refused at once, read for writing or
// for reading only, and left as it is: a named pipe never waits for a writer.
// Each kind is made at the name it gives back. Windows keeps no pipes,
// devices or sockets among files: there a folder and the device NUL.
TEST_F(CatalogueFile, NotARegularFileIsRefusedAtOnce) {
  const std::vector<std::pair<const char*, std::function<std::string()>>> kinds = {
      {"directory",
       [&] {
         fs::create_directory(file);
         return file;
       }},
#ifdef _WIN32
      {"device", [] { return std::string("NUL"); }},
#else
      {"named pipe",
       [&] {
         EXPECT_EQ(::mkfifo(file.c_str(), 0644), 0);
         return file;
       }},
      {"device",
       [&] {
         fs::create_symlink("/dev/null", file);
         return file;
       }},
      {"socket",
       [&] {
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::strncpy(addr.sun_path, file.c_str(), sizeof addr.sun_path - 1);
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
         ::close(fd);
         return file;
       }},
#endif
  };
  for (const auto& [kind, make] : kinds) {
    SCOPED_TRACE(kind);
    const std::string name = make();
    std::error_code ec;
    const auto type = fs::status(name, ec).type();
    // A blocked open (a pipe without a writer) would end the test by its time-out.
    for (const auto& read : {+[](Catalogue&c, const std::string&f) { LoadCatalogue(c, f); },
                             +[](Catalogue&c, const std::string&f) { ReadCatalogueFile(c, f); }}) {
      Catalogue cat;
      try {
        read(cat, name);
        ADD_FAILURE() << "read";
      } catch (const IoError& e) {
        EXPECT_EQ(e.what(), name + ": open: not a regular file");
      }
    }
    EXPECT_THROW(SaveCatalogue(dvi_, name), IoError);
    EXPECT_EQ(fs::status(name, ec).type(), type);
    if (name == file) fs::remove(file);
  }
}

// A new file takes the mode of any new file under the umask; the temporary file
// must not pass on its own narrower one.
TEST_F(CatalogueFile, NewFilesTakeTheModeTheUmaskLeaves) {
#ifdef _WIN32
  GTEST_SKIP() << "no umask or permission bits on Windows";
#else
  const std::pair<mode_t, fs::perms> cases[] = {
      {022, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read},
      {077, fs::perms::owner_read | fs::perms::owner_write},
  };
  for (const auto& [mask, expected] : cases) {
    const mode_t old = ::umask(mask);
    SaveCatalogue(dvi_, file);
    WriteSourceTable(dvi_, dir / "diz0.PAS");
    ::umask(old);
    EXPECT_EQ(fs::status(file).permissions(), expected) << std::oct << mask;
    EXPECT_EQ(fs::status(dir / "diz0.PAS").permissions(), expected) << std::oct << mask;
    fs::remove(file);
    fs::remove(dir / "diz0.PAS");
  }
#endif
}

// The temporary file lies beside the file it replaces, wherever TMPDIR points:
// a rename cannot cross file systems.
TEST(SaveBesideTheFile, TemporaryFolderOnAnotherFileSystemChangesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "no second file system for the temporary folder on Windows under test";
#else
  const fs::path other = "/dev/shm";
  TempDir here(fs::current_path());  // the build tree
  struct stat a {
  }, b{};
  if (::stat(other.c_str(), &a) != 0 || ::stat(here.path().c_str(), &b) != 0 ||
      a.st_dev == b.st_dev) {
    GTEST_SKIP() << "no second file system beside the build tree";
  }
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", other.c_str(), 1);
  for (int run = 0; run < 2; ++run) {  // a new file, then over the old one
    EXPECT_NO_THROW(SaveCatalogue(dvi_, here / "DVI.Tex"));
    EXPECT_NO_THROW(WriteSourceTable(dvi_, here / "diz0.PAS"));
  }
  old ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
  EXPECT_EQ(ReadBytes(here / "DVI.Tex"), Image(dvi_));
  EXPECT_EQ(std::distance(fs::directory_iterator(here.path()), fs::directory_iterator()), 2);
#endif
}

TEST_F(CatalogueFile, SaveThatFailsPartWayLeavesTheOldFileWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "no file size limit (setrlimit) on Windows to make a write fail";
#else
  WriteBytes(file, DirtyImage());
  std::string reason;
  try {
    // A file-size limit makes the write of record 54 fail with EFBIG.
    const testing_support::FileSizeLimit limit(3000);
    SaveCatalogue(dvi_, file);
  } catch (const IoError& e) {
    reason = e.operation();
  }

  EXPECT_EQ(reason, "write");
  EXPECT_EQ(ReadBytes(file), DirtyImage());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
#endif
}

// A save killed at any moment, the rename included, leaves the file holding one
// whole version: never a mixture of two, a short file or none.
TEST_F(CatalogueFile, KillAtAnyMomentLeavesOneWholeVersion) {
  using testing_support::SaveLoopVersion;
  WriteBytes(file, Image(SaveLoopVersion(0)));
  std::mt19937 random(20240615);
  std::uniform_int_distribution<int> delay_us(0, 20000);  // a save or two long
  std::set<double> versions;
  TempDir logs;  // beside the folder, not in it
  for (int run = 0; run < 200; ++run) {
    testing_support::ChildProcess loop(SAVE_LOOP_EXE, {}, dir.path().string(), logs / "err.txt");
    ASSERT_EQ(loop.ReadLine(std::chrono::seconds(10)), "saving")
        << "run " << run << ": " << loop.start_failure() << ", exit code "
        << loop.Wait(std::chrono::seconds(10)) << ", " << ReadBytes(logs / "err.txt");
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    loop.Kill();
    ASSERT_EQ(loop.Wait(std::chrono::seconds(10)), testing_support::ChildProcess::kKilled);

    const std::string image = ReadBytes(file);
    ASSERT_EQ(image.size(), Catalogue::kBytes) << "run " << run;
    Catalogue cat;
    std::memcpy(cat.bytes(), image.data(), image.size());
    ASSERT_EQ(image, Image(SaveLoopVersion(static_cast<std::uint32_t>(cat.slot(1).SS))))
        << "run " << run << ": not one whole version";
    versions.insert(cat.slot(1).SS);
  }
  EXPECT_GT(versions.size(), 2u) << "the kills did not land at different moments";
  // What a killed save left beside the file the next save removes.
  SaveCatalogue(dvi_, file);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A save removes the temporary files of earlier saves of the same file whose
// process is gone, and nothing else.
TEST_F(CatalogueFile, SaveRemovesOnlyWhatKilledSavesLeft) {
  testing_support::ChildProcess ended(DIZ_GEN_BUILTIN, {}, dir.path().string());  // usage: ends
  ASSERT_NE(ended.Wait(std::chrono::seconds(10)), -1);
  const auto gone = ended.pid();
  const std::string alive = std::to_string(os::CurrentProcessId());
  const std::pair<std::string, bool> files[] = {
      {".DVI.Tex." + std::to_string(gone) + ".7.tmp", false},
      {".DVI.Tex." + alive + ".7.tmp", true},  // a save still running
      {".DVI.Tex.x.7.tmp", true},
      {".DVI.Tex." + std::to_string(gone) + ".tmp", true},
      {".diz0.PAS." + std::to_string(gone) + ".7.tmp", true},  // another file's
      {"DVI.Tex." + std::to_string(gone) + ".7.tmp", true},
  };
  for (const auto& [name, kept] : files) WriteBytes(dir / name, "left");
  SaveCatalogue(dvi_, file);
  for (const auto& [name, kept] : files) EXPECT_EQ(fs::exists(dir / name), kept) << name;
  EXPECT_EQ(ReadBytes(file), Image(dvi_));
}

TEST_F(CatalogueFile, SaveKeepsPermissionsAndSymbolicLinks) {
#ifdef _WIN32
  // Symbolic links need a privilege there; the attributes stand for the permissions.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const std::wstring wide = fs::path(file).wstring();
  WriteBytes(file, DirtyImage());
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), kKept));
  ASSERT_EQ(::GetFileAttributesW(wide.c_str()) & kKept, kKept);
  SaveCatalogue(dvi_, file);
  EXPECT_EQ(ReadBytes(file), Image(dvi_));
  EXPECT_EQ(::GetFileAttributesW(wide.c_str()) & (kKept | FILE_ATTRIBUTE_READONLY), kKept);
#else
  const std::string real = dir / "real.bin";
  WriteBytes(real, DirtyImage());
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real.bin", file);
  Catalogue cat;
  LoadCatalogue(cat, file);
  cat.slot(3).mat = 77;
  SaveCatalogue(cat, file);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadBytes(real), Image(cat));
  EXPECT_EQ(fs::status(real).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

TEST(MergeStoredSlots, HeaderExample) {
  const Catalogue ours = WithStroke(dvi_, 3, 333);
  StoredSlots stored;
  stored.Mark(3);
  std::vector<int> lost{99};
  const Catalogue now = WithStroke(dvi_, 5, 555);
  EXPECT_TRUE(MergeStoredSlots(dvi_, ours, stored, &now, lost) == WithStroke(ours, 5, 555));
  EXPECT_TRUE(lost.empty());
  const Catalogue both = WithStroke(now, 3, 999);
  EXPECT_TRUE(MergeStoredSlots(dvi_, ours, stored, &both, lost) == WithStroke(ours, 5, 555));
  EXPECT_EQ(lost, std::vector<int>{3});
}

// The end of a run while another program may have saved the same file: this run
// stored slots 3 and 4; what the other program left decides what is written.
TEST_F(CatalogueFile, SaveKeepsWhatAnotherProgramSavedMeanwhile) {
  const Catalogue start = WithStroke(dvi_, 1, 111);
  struct Case {
    const char* what;
    bool file_at_load;                     // start in the file, else no file
    std::optional<std::string> meanwhile;  // the file's bytes at the save; none: removed
    Catalogue expected;
    std::vector<int> lost;
  };
  const Catalogue ours = WithStroke(WithStroke(start, 3, 333), 4, 444);
  const Catalogue ours_builtin = WithStroke(WithStroke(dvi_, 3, 333), 4, 444);
  const Case cases[] = {
      {"unchanged", true, Image(start), ours, {}},
      {"another slot changed",
       true,
       Image(WithStroke(start, 5, 555)),
       WithStroke(ours, 5, 555),
       {}},
      {"a stored slot changed too",
       true,
       Image(WithStroke(WithStroke(start, 3, 9), 5, 555)),
       WithStroke(ours, 5, 555),
       {3}},
      {"a stored slot changed alike", true, Image(WithStroke(start, 4, 444)), ours, {}},
      {"longer now", true, Image(WithStroke(start, 5, 555)) + "tail", WithStroke(ours, 5, 555), {}},
      {"created meanwhile",
       false,
       Image(WithStroke(dvi_, 5, 555)),
       WithStroke(ours_builtin, 5, 555),
       {}},
      {"damaged now", true, Image(WithStroke(start, 5, 555)).substr(0, 5039), ours, {}},
      {"removed meanwhile", true, std::nullopt, ours, {}},
      {"absent throughout", false, std::nullopt, ours_builtin, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file);
    if (c.file_at_load) WriteBytes(file, Image(start));
    Catalogue cat;
    LoadCatalogue(cat, file);
    const Catalogue loaded = cat;
    StoredSlots stored;
    for (int k : {3, 4}) {
      cat.slot(k).SS = k * 111;
      stored.Mark(k);
    }
    fs::remove(file);
    if (c.meanwhile) WriteBytes(file, *c.meanwhile);

    CatalogueSave save(file);
    EXPECT_EQ(save.Write(cat, loaded, stored), c.lost);
    EXPECT_EQ(ReadBytes(file), Image(c.expected));
    EXPECT_TRUE(cat == c.expected) << "the export is written from what was saved";
  }
}

TEST(MergeStoredSlots, GaveWayLine) {
  EXPECT_EQ(GaveWayLine("diz", "DVI.Tex", {3, 7}),
            "diz: DVI.Tex: slots 3, 7 were also changed by another program; this run's "
            "version is saved");
  EXPECT_EQ(GaveWayLine("diz", "DVI.Tex", {90}),
            "diz: DVI.Tex: slot 90 was also changed by another program; this run's version is "
            "saved");
}

}  // namespace
}  // namespace diz
