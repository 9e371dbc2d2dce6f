// The program's run around its window, without a window: the start steps,
// the save at the end with its offer to try again, the line on standard error
// when another program's slot gave way, and the fatal report.
#include "handlers/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "errors/fatal.h"
#include "tests/catalogue_image.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// The working directory for one scope.
class ScopedCwd {
 public:
  explicit ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~ScopedCwd() { fs::current_path(old_); }

 private:
  fs::path old_;
};

class ProgramSteps : public testing::Test {
 protected:
  // The fatal box, recorded.
  FatalBox Fatal() {
    return [this](const std::string& caption, const std::string& text) {
      boxes.push_back(caption + ": " + text);
    };
  }

  TempDir dir;
  ScopedCwd cwd{dir.path()};
  std::ostringstream err;
  std::vector<std::string> boxes;
};

TEST_F(ProgramSteps, StartsOnTheBuiltInTableAndSavesBothFilesAtTheEnd) {
  ProgramRun run("/usr/bin/diz", {}, err);
  ASSERT_TRUE(run.Start(Fatal()));
  EXPECT_EQ(run.catalogue().working(), dvi_);
  testing_support::StoreWith(run.catalogue(), 3, &tdvidiz::DD, 50.0);
  EXPECT_EQ(run.End({}, Fatal()), 0);
  Catalogue saved;
  LoadCatalogue(saved, dir / kCatalogueFileName);
  EXPECT_EQ(saved.slot(3).DD, 50);
  EXPECT_EQ(ReadBytes(dir / kSourceTableFileName), SourceTableText(saved));
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(boxes.empty());
}

// --user-data: the per-user folder, made as needed, becomes the working
// directory; the files are read and written there.
TEST_F(ProgramSteps, UserDataStartsInThePerUserFolder) {
  const ScopedEnv xdg("XDG_DATA_HOME", (dir.path() / "data").string());
  const ScopedEnv appdata("APPDATA", (dir.path() / "data").string());
  ProgramRun run("diz", {"-platform", "offscreen", kUserDataOption}, err);
  ASSERT_TRUE(run.Start(Fatal()));
  EXPECT_EQ(fs::current_path(), fs::canonical(dir.path() / "data" / DIZ_DATA_NAME));
  EXPECT_EQ(run.End({}, Fatal()), 0);
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "data" / DIZ_DATA_NAME / kCatalogueFileName));
  EXPECT_FALSE(fs::exists(dir.path() / kCatalogueFileName));
}

TEST_F(ProgramSteps, AFailedStartGivesTheFatalReport) {
  fs::create_directory(dir.path() / kCatalogueFileName);  // no regular file
  ProgramRun run("diz", {}, err);
  EXPECT_FALSE(run.Start(Fatal()));
  EXPECT_EQ(boxes, std::vector<std::string>{"Error: Runtime error 217 at 00000000"});
  EXPECT_EQ(err.str().rfind("diz: fatal: DVI.Tex", 0), 0u) << err.str();
}

// A failed save asks; "Повторить" once the cause is gone saves, "Отмена" and
// nobody to ask end with the fatal report and the exit code 217.
TEST_F(ProgramSteps, AFailedSaveAsksAgainOrEndsWithTheFatalReport) {
  struct Case {
    const char* name;
    bool ask;
    SaveAnswer answer;
    int code;
  };
  for (const Case& c : {Case{"retry", true, SaveAnswer::kRetry, 0},
                        Case{"cancel", true, SaveAnswer::kCancel, kFatalExitCode},
                        Case{"nobody", false, SaveAnswer::kCancel, kFatalExitCode}}) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    fs::remove_all(dir.path() / kCatalogueFileName);
    ProgramRun run("diz", {}, err);
    ASSERT_TRUE(run.Start(Fatal()));
    fs::create_directory(dir.path() / kCatalogueFileName);  // the save cannot replace it
    std::vector<std::string> asked;
    AskAfterFailedSave ask;
    if (c.ask) {
      ask = [&](const std::string& text) {
        asked.push_back(text);
        fs::remove(dir.path() / kCatalogueFileName);
        return c.answer;
      };
    }
    EXPECT_EQ(run.End(ask, Fatal()), c.code);
    EXPECT_EQ(asked.size(), c.ask ? 1u : 0u);
    if (c.ask) {
      EXPECT_EQ(asked[0].rfind("DVI.Tex: ", 0), 0u) << asked[0];
    }
    EXPECT_EQ(boxes.size(), c.code == 0 ? 0u : 1u);
    EXPECT_EQ(fs::is_regular_file(dir.path() / kCatalogueFileName), c.code == 0);
  }
  EXPECT_EQ(ProgramRun("/opt/DIZ.bin", {}, err).SaveFailedCaption(), "Diz");
}

// Another program saved slot 3 while this run stored into it too: this run's
// version stays, and one line on standard error names the slot.
TEST_F(ProgramSteps, AnotherProgramsSlotThatGaveWayIsNamed) {
  SaveCatalogue(dvi_, dir / kCatalogueFileName);
  ProgramRun run("diz", {}, err);
  ASSERT_TRUE(run.Start(Fatal()));
  testing_support::StoreWith(run.catalogue(), 3, &tdvidiz::DD, 50.0);
  Catalogue other = dvi_;
  other.slot(3).DD = 77;
  SaveCatalogue(other, dir / kCatalogueFileName);
  EXPECT_EQ(run.End({}, Fatal()), 0);
  EXPECT_EQ(err.str(), GaveWayLine("diz", kCatalogueFileName, {3}) + "\n");
}

}  // namespace
}  // namespace diz
