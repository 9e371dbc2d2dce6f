// The run's stores as steps: each undone last first and redone until a new
// store, a CSV import one step, a slot whose every store is undone no longer
// laid over what another program saved, the watchers told of each change.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue_csv.h"
#include "catalogue/run_catalogue.h"
#include "tests/catalogue_image.h"

namespace diz {
namespace {

using testing_support::Image;

// What a step does, and the run as it must stand after it: the strokes of the
// slots that differ from the built-in table, the slots marked as stored, what
// Undo and Redo would change next.
struct Step {
  enum Op { kStore, kUndo, kRedo } op;
  std::map<int, double> strokes;  // kStore: the slots stored, one step, with these strokes
  std::vector<int> changed;       // kUndo, kRedo: the slots they say they changed
  std::map<int, double> after;
  std::vector<int> stored, undo, redo;
};

struct Case {
  const char* what;
  std::vector<Step> steps;
};

std::vector<int> StoredList(const RunCatalogue& run) {
  std::vector<int> slots;
  for (int k = 1; k <= SAM40; ++k) {
    if (run.stored().Contains(k)) slots.push_back(k);
  }
  return slots;
}

TEST(Undo, StepsAreUndoneLastFirstAndRedoneUntilANewStore) {
  using S = Step;
  const Case cases[] = {
      {"a store, undone and redone",
       {{S::kStore, {{3, 333}}, {}, {{3, 333}}, {3}, {3}, {}},
        {S::kUndo, {}, {3}, {}, {}, {}, {3}},
        {S::kRedo, {}, {3}, {{3, 333}}, {3}, {3}, {}},
        {S::kRedo, {}, {}, {{3, 333}}, {3}, {3}, {}}}},
      {"stores undone last first, the same slot twice",
       {{S::kStore, {{3, 1}}, {}, {{3, 1}}, {3}, {3}, {}},
        {S::kStore, {{5, 2}}, {}, {{3, 1}, {5, 2}}, {3, 5}, {5}, {}},
        {S::kStore, {{3, 4}}, {}, {{3, 4}, {5, 2}}, {3, 5}, {3}, {}},
        {S::kUndo, {}, {3}, {{3, 1}, {5, 2}}, {3, 5}, {5}, {3}},
        {S::kUndo, {}, {5}, {{3, 1}}, {3}, {3}, {5}},
        {S::kUndo, {}, {3}, {}, {}, {}, {3}},
        {S::kUndo, {}, {}, {}, {}, {}, {3}},
        {S::kRedo, {}, {3}, {{3, 1}}, {3}, {3}, {5}}}},
      {"a new store drops what was undone",
       {{S::kStore, {{3, 1}}, {}, {{3, 1}}, {3}, {3}, {}},
        {S::kUndo, {}, {3}, {}, {}, {}, {3}},
        {S::kStore, {{5, 2}}, {}, {{5, 2}}, {5}, {5}, {}},
        {S::kRedo, {}, {}, {{5, 2}}, {5}, {5}, {}}}},
      {"an import of several slots is one step",
       {{S::kStore, {{7, 1}}, {}, {{7, 1}}, {7}, {7}, {}},
        {S::kStore,
         {{3, 333}, {5, 555}, {7, 777}},
         {},
         {{3, 333}, {5, 555}, {7, 777}},
         {3, 5, 7},
         {3, 5, 7},
         {}},
        {S::kUndo, {}, {3, 5, 7}, {{7, 1}}, {7}, {7}, {3, 5, 7}},
        {S::kRedo, {}, {3, 5, 7}, {{3, 333}, {5, 555}, {7, 777}}, {3, 5, 7}, {3, 5, 7}, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunCatalogue run;
    run.Start(dvi_);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      const Step& step = c.steps[i];
      switch (step.op) {
        case Step::kStore: {
          std::vector<SlotRecord> records;
          for (const auto& [k, stroke] : step.strokes) {
            tdvidiz record = run.slot(k);
            record.SS = stroke;
            records.push_back({k, record});
          }
          run.Store(records);
          break;
        }
        case Step::kUndo:
          EXPECT_EQ(run.Undo(), step.changed);
          break;
        case Step::kRedo:
          EXPECT_EQ(run.Redo(), step.changed);
          break;
      }
      Catalogue expected = dvi_;
      for (const auto& [k, stroke] : step.after) expected.slot(k).SS = stroke;
      EXPECT_EQ(Image(run.working()), Image(expected));
      EXPECT_EQ(StoredList(run), step.stored);
      EXPECT_EQ(run.UndoSlots(), step.undo);
      EXPECT_EQ(run.RedoSlots(), step.redo);
    }
  }
}

// An undone slot holds its earlier record byte for byte, the bytes no store
// writes included; a CSV import goes in as one step.
TEST(Undo, GivesBackTheEarlierRecordByteForByte) {
  Catalogue start = dvi_;
  start.slot(4).gap1[2] = 7;
  start.slot(4).nazv[9] = 'x';  // past the name's length
  RunCatalogue run;
  run.Start(start);
  const CsvRows in = ReadCatalogueCsv(
      "slot,nazv,obor0,moch0,DD,SS,mat,bb\n4,AB,1,2,3,4,1,2\n5,CD,5,6,7,8,0,0\n", "f.csv");
  ASSERT_TRUE(in.errors.empty());
  StoreCsvRows(in.rows, run);
  EXPECT_EQ(run.UndoSlots(), (std::vector<int>{4, 5}));
  EXPECT_EQ(SlotName(run.slot(4)), "AB");
  EXPECT_EQ(run.Undo(), (std::vector<int>{4, 5}));
  EXPECT_EQ(Image(run.working()), Image(start));
  EXPECT_TRUE(run.stored().empty());
}

// Two windows: this one stored into slot 3 and undid it, the other saved its
// own slot 3 meanwhile. This run's save leaves the other's slot 3 and names
// no slot as given way; its other store is laid over as before.
TEST(Undo, ASlotWhoseStoresAreAllUndoneKeepsWhatAnotherWindowSaved) {
  RunCatalogue run;
  run.Start(dvi_);
  testing_support::StoreWith(run, 5, &tdvidiz::SS, 555.0);
  testing_support::StoreWith(run, 3, &tdvidiz::SS, 333.0);
  testing_support::StoreWith(run, 3, &tdvidiz::SS, 334.0);
  run.Undo();
  run.Undo();  // slot 3 as loaded again, slot 5 still stored
  EXPECT_FALSE(run.stored().Contains(3));
  Catalogue other = dvi_;
  other.slot(3).SS = 999;
  EXPECT_EQ(run.Merge(&other), std::vector<int>{});
  Catalogue expected = other;
  expected.slot(5).SS = 555;
  EXPECT_EQ(Image(run.working()), Image(expected));
}

// Undo of everything: the save writes back what it loaded, byte for byte.
// After a save (the page saves after every store), an undo is saved too: the
// slot set back is laid over the version this run saved before.
TEST(Undo, OfEverythingSavesWhatWasLoaded) {
  Catalogue file = dvi_;
  file.slot(2).gap2[3] = 1;
  RunCatalogue run;
  run.Start(file);
  testing_support::StoreWith(run, 2, &tdvidiz::DD, 11.0);
  testing_support::StoreWith(run, 9, &tdvidiz::mat, std::uint8_t{2});
  file = run.working();
  EXPECT_EQ(run.Merge(&file), std::vector<int>{});  // saved: the file holds the stores
  while (!run.UndoSlots().empty()) run.Undo();
  EXPECT_TRUE(run.stored().empty());
  EXPECT_EQ(run.Merge(&file), std::vector<int>{});
  Catalogue loaded = dvi_;
  loaded.slot(2).gap2[3] = 1;
  EXPECT_EQ(Image(run.working()), Image(loaded));
}

TEST(Undo, WatchersAreToldOfEveryChange) {
  RunCatalogue run;
  int told = 0;
  const int id = run.Watch([&] { ++told; });
  run.Start(dvi_);
  testing_support::StoreWith(run, 3, &tdvidiz::SS, 1.0);
  run.Undo();
  run.Redo();
  run.Merge(nullptr);
  EXPECT_EQ(told, 5);
  run.Undo();
  EXPECT_EQ(told, 6);
  run.Unwatch(id);
  run.Redo();
  EXPECT_EQ(told, 6);
  EXPECT_EQ(run.revision(), 7u);
}

}  // namespace
}  // namespace diz
