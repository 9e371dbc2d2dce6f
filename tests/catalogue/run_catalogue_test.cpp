// A run's catalogue: load, store into a slot, merge with what the storage
// holds now, and the save with the export at the end of a run, also when a
// save fails and is tried again.
#include "catalogue/run_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "errors/errors.h"
#include "tests/catalogue_image.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

namespace fs = std::filesystem;
using testing_support::Image;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WithStroke;
using testing_support::WriteBytes;

class Run : public testing::Test {
 protected:
  TempDir dir;
  std::string file = dir / "DVI.Tex";
  std::string table = dir / "diz0.PAS";
  RunCatalogue run;
};

// The header's example: slot 3 stored by this run, slot 5 saved by another
// program meanwhile; then the same with slot 3 changed by the other program too.
TEST_F(Run, HeaderExampleHolds) {
  for (const bool both_changed_3 : {false, true}) {
    SCOPED_TRACE(both_changed_3 ? "slot 3 changed by both" : "slot 3 by this run alone");
    WriteBytes(file, Image(dvi_));
    run.Load(file);
    testing_support::StoreWith(run, 3, &tdvidiz::DD, 50.0);
    Catalogue other = WithStroke(dvi_, 5, 555);
    if (both_changed_3) other = WithStroke(other, 3, 333);
    WriteBytes(file, Image(other));

    const std::vector<int> expected_lost =
        both_changed_3 ? std::vector<int>{3} : std::vector<int>{};
    EXPECT_EQ(run.SaveAndExport(file, table), expected_lost);
    Catalogue expected = WithStroke(dvi_, 5, 555);
    expected.slot(3).DD = 50;
    EXPECT_EQ(ReadBytes(file), Image(expected));
    EXPECT_EQ(ReadBytes(table), SourceTableText(expected));
    EXPECT_EQ(run.working(), expected);
    EXPECT_EQ(run.loaded(), expected);
  }
}

TEST_F(Run, LoadTakesTheFileOrTheBuiltInTable) {
  run.Load(file);  // no file: the built-in table
  EXPECT_EQ(run.working(), dvi_);
  EXPECT_EQ(run.loaded(), dvi_);

  const Catalogue on_file = WithStroke(dvi_, 9, 99);
  WriteBytes(file, Image(on_file));
  run.Store(2, run.slot(2));
  run.Load(file);
  EXPECT_EQ(run.working(), on_file);
  EXPECT_EQ(run.loaded(), on_file);
  EXPECT_TRUE(run.stored().empty());

  // A short file is an error, and the run stays as it was.
  WriteBytes(file, Image(dvi_).substr(0, 5039));
  EXPECT_THROW(run.Load(file), IoError);
  EXPECT_EQ(run.working(), on_file);
}

// A run on a caller's catalogue (the desktop program's dvi) stores into it.
TEST_F(Run, WorksOnTheCatalogueItIsGiven) {
  Catalogue working;
  RunCatalogue on(working);
  on.Start(dvi_);
  EXPECT_EQ(working, dvi_);
  testing_support::StoreWith(on, 4, &tdvidiz::mat, std::uint8_t{1});
  EXPECT_EQ(working.slot(4).mat, 1);
  EXPECT_EQ(&on.slot(4), &working.slot(4));
}

// A store writes the record whole into its slot and marks it; a slot outside
// 1..90 changes nothing.
TEST_F(Run, StoreMarksTheSlotAndWritesItsRecord) {
  Catalogue start = dvi_;
  start.slot(7).gap2[0] = 9;
  run.Start(start);
  tdvidiz record = run.slot(7);
  record.SS = 1;
  run.Store(7, record);
  EXPECT_EQ(std::memcmp(&run.slot(7), &record, sizeof record), 0);
  EXPECT_EQ(run.slot(7).gap2[0], 9);
  EXPECT_TRUE(run.stored().Contains(7));
  EXPECT_FALSE(run.stored().Contains(6));
  EXPECT_EQ(run.loaded(), start);
  const Catalogue before = run.working();
  EXPECT_THROW(run.Store(91, record), std::out_of_range);
  EXPECT_THROW(run.Store({{5, record}, {0, record}}), std::out_of_range);
  EXPECT_EQ(run.working(), before);
  EXPECT_EQ(run.UndoSlots(), std::vector<int>{7});
}

// A run whose every store is undone writes back the file it loaded, byte for
// byte, and leaves another window's slots as that window saved them, the slot
// this run stored into and undid among them.
TEST_F(Run, UndoOfEverythingSavesTheFileAsItWasLoaded) {
  Catalogue loaded = dvi_;
  loaded.slot(8).gap1[0] = 3;
  loaded.slot(8).nazv[9] = 'z';
  WriteBytes(file, Image(loaded));
  run.Load(file);
  testing_support::StoreWith(run, 8, &tdvidiz::SS, 1.0);
  testing_support::StoreWith(run, 4, &tdvidiz::DD, 2.0);
  run.Undo();
  run.Undo();
  EXPECT_EQ(run.SaveAndExport(file, table), std::vector<int>{});
  EXPECT_EQ(ReadBytes(file), Image(loaded));

  testing_support::StoreWith(run, 4, &tdvidiz::DD, 2.0);
  run.Undo();
  const Catalogue other = WithStroke(loaded, 4, 444);  // the other window's save
  WriteBytes(file, Image(other));
  EXPECT_EQ(run.SaveAndExport(file, table), std::vector<int>{});
  EXPECT_EQ(ReadBytes(file), Image(other));
}

// The browser's save: what its storage holds now, or nothing whole.
TEST_F(Run, MergeLaysTheStoredSlotsOverWhatTheStorageHoldsNow) {
  run.Start(dvi_);
  testing_support::StoreWith(run, 3, &tdvidiz::SS, 333.0);

  const Catalogue now = WithStroke(WithStroke(dvi_, 5, 555), 3, 9);
  EXPECT_EQ(run.Merge(&now), std::vector<int>{3});
  const Catalogue merged = WithStroke(WithStroke(dvi_, 5, 555), 3, 333);
  EXPECT_EQ(run.working(), merged);
  EXPECT_EQ(run.loaded(), merged);
  EXPECT_TRUE(run.stored().Contains(3));  // a later save lays it over again

  // Nothing whole in the storage: this run's catalogue as it is.
  EXPECT_EQ(run.Merge(nullptr), std::vector<int>{});
  EXPECT_EQ(run.working(), merged);
}

// A save that fails, before or after DVI.Tex is replaced, throws and leaves the
// run as it was; the save tried again writes both files.
TEST_F(Run, AFailedSaveLeavesTheRunAbleToSaveAgain) {
  WriteBytes(file, Image(dvi_));
  run.Load(file);
  testing_support::StoreWith(run, 3, &tdvidiz::SS, 333.0);
  const Catalogue other = WithStroke(dvi_, 5, 555);
  WriteBytes(file, Image(other));
  const Catalogue working = run.working();

  struct Case {
    const char* what;
    std::string catalogue_path, table_path;
    std::string blocked;  // a folder where the file should go
  };
  const Case cases[] = {
      {"the catalogue cannot be written", file + ".new", table, file + ".new"},
      {"the export cannot be written", file, table, table},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directory(c.blocked);
    EXPECT_THROW(run.SaveAndExport(c.catalogue_path, c.table_path), IoError);
    fs::remove(c.blocked);
    EXPECT_EQ(run.working(), working);
    EXPECT_EQ(run.loaded(), dvi_);
    EXPECT_TRUE(run.stored().Contains(3));
  }

  EXPECT_EQ(run.SaveAndExport(file, table), std::vector<int>{});
  const Catalogue expected = WithStroke(other, 3, 333);
  EXPECT_EQ(ReadBytes(file), Image(expected));
  EXPECT_EQ(ReadBytes(table), SourceTableText(expected));
  EXPECT_EQ(run.working(), expected);
}

}  // namespace
}  // namespace diz
