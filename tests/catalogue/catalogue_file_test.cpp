#include "catalogue/catalogue_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "catalogue/export.h"
#include "core/errors.h"
#include "core/fatal.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

std::string Image(const Catalogue& cat) {
  return std::string(reinterpret_cast<const char*>(cat.bytes()), Catalogue::kBytes);
}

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
    EXPECT_EQ(e.reason(), std::strerror(EACCES));
  }
  EXPECT_EQ(ReadBytes(file), DirtyImage());
  EXPECT_EQ(ReadBytes(dir / "diz0.PAS"), "earlier export");
}

TEST_F(CatalogueFile, DirectoryOfThatNameIsAbsentAndCannotBeSaved) {
  fs::create_directory(file);
  Catalogue cat;
  LoadCatalogue(cat, file);
  EXPECT_TRUE(cat == dvi_);
  EXPECT_THROW(SaveCatalogue(cat, file), IoError);
  EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(CatalogueFile, SaveThatFailsPartWayLeavesTheOldFileWhole) {
  WriteBytes(file, DirtyImage());
  // A file-size limit makes the write of record 54 fail with EFBIG.
  struct sigaction ignore {
  }, old_action{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old_action);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 3000;
  setrlimit(RLIMIT_FSIZE, &small);
  std::string reason;
  try {
    SaveCatalogue(dvi_, file);
  } catch (const IoError& e) {
    reason = e.operation();
  }
  setrlimit(RLIMIT_FSIZE, &old_limit);
  sigaction(SIGXFSZ, &old_action, nullptr);

  EXPECT_EQ(reason, "write");
  EXPECT_EQ(ReadBytes(file), DirtyImage());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
}

TEST_F(CatalogueFile, SaveKeepsPermissionsAndSymbolicLinks) {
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
}

TEST(FatalReport, TextAndExitCode) {
  EXPECT_EQ(FatalErrorText(), "Runtime error 217 at 00000000");
  EXPECT_EQ(FatalErrorText(0x4A2F), "Runtime error 217 at 00004A2F");
  EXPECT_EQ(FatalErrorText(0xDEADBEEF), "Runtime error 217 at DEADBEEF");
  EXPECT_EQ(kFatalExitCode, 217);
  EXPECT_EQ(FatalCauseLine("diz", IoError("DVI.Tex", "read", "gone")),
            "diz: fatal: DVI.Tex: read: gone");
}

}  // namespace
}  // namespace diz
