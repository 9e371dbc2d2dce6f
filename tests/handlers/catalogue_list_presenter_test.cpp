// The catalogue's window over a recording view: the keys' rule at the list's
// edges, a pick in a modal and a modeless list, the list following the run's
// catalogue and the separator, and the catalogue's actions with their texts,
// files and failures. The operator's ways through it, key by key, are rows of
// the replay table (tests/replay/cases.txt), which every front end passes.
#include "handlers/catalogue_list_presenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_csv.h"
#include "tests/catalogue_image.h"
#include "tests/handlers/recording_view.h"
#include "tests/temp_dir.h"
#include "text/cp1251.h"

namespace diz {
namespace {

using testing_support::RecordingView;
using testing_support::TempDir;

class ListWindow : public testing::Test {
 protected:
  ListWindow() {
    run.Start(dvi_);
    form.Run(Handler::kFormActivate);
  }

  std::string Utf8(const std::string& cp1251) const { return Cp1251ToUtf8(cp1251); }
  std::string Action(CatalogueAction action) const {
    const ActionState state = list.Actions()[static_cast<std::size_t>(action)];
    return Utf8(state.text) + (state.enabled ? "" : " (disabled)");
  }

  RunCatalogue run;
  RecordingView view;
  FormHandlers form{run, view, "diz"};
  CatalogueListPresenter list{run, form, view, ListWindowKind::kModeless};
};

TEST_F(ListWindow, KeysStopAtTheEdgesOfTheRows) {
  list.Open();
  EXPECT_TRUE(view.open);
  EXPECT_EQ(view.focus, "filter");
  list.SetFilter("xyz");  // no row: the filter keeps its keys
  EXPECT_FALSE(list.KeyInFilter(ListKey::kDown));
  EXPECT_FALSE(list.KeyInFilter(ListKey::kEnter));
  EXPECT_EQ(list.selected(), -1);
  list.SetFilter("");
  EXPECT_FALSE(list.KeyInFilter(ListKey::kUp));  // the field's own
  EXPECT_TRUE(list.KeyInFilter(ListKey::kDown));
  EXPECT_EQ(view.focus, "rows");
  struct Case {
    ListKey key;
    int selected;  // after the key, from the row before it
  };
  const Case walk[] = {
      {ListKey::kPageDown, 4},  // a page less one row: 5 rows shown, 4 down
      {ListKey::kPageDown, 8},  {ListKey::kPageUp, 4}, {ListKey::kEnd, 89},   {ListKey::kDown, 89},
      {ListKey::kPageDown, 89}, {ListKey::kHome, 0},   {ListKey::kPageUp, 0},
  };
  for (const Case& c : walk) {
    EXPECT_TRUE(list.KeyInRows(c.key));
    EXPECT_EQ(list.selected(), c.selected);
    EXPECT_EQ(view.selected, c.selected);
  }
  EXPECT_TRUE(list.KeyInRows(ListKey::kUp));  // from the first row: back to the filter
  EXPECT_EQ(view.focus, "filter");
  EXPECT_EQ(list.selected(), 0);
  EXPECT_TRUE(list.KeyInFilter(ListKey::kEscape));
  EXPECT_FALSE(view.open);
}

TEST_F(ListWindow, APickTypesTheSlotAndAModalListCloses) {
  for (const ListWindowKind kind : {ListWindowKind::kModeless, ListWindowKind::kModal}) {
    SCOPED_TRACE(kind == ListWindowKind::kModal ? "modal" : "modeless");
    CatalogueListPresenter window(run, form, view, kind);
    window.Open();
    window.SetFilter("rnd105");
    window.Pick(1);
    EXPECT_EQ(view.choosers.at(Chooser::kSlot), "9");
    EXPECT_EQ(Utf8(view.memo[1]), "НАЗВАНИЕ ДВИГАТЕЛЯ RND105M");
    EXPECT_EQ(view.open, kind == ListWindowKind::kModeless);
    window.Close();
  }
  // The same slot picked again runs its handler again: typed edits give way.
  view.edits[EditField::SS] = "1";
  list.Open();
  list.SetFilter("9");
  list.KeyInFilter(ListKey::kEnter);
  EXPECT_EQ(view.edits.at(EditField::SS), "180");
}

TEST_F(ListWindow, FollowsTheCatalogueAndTheSeparator) {
  list.Open();
  list.SetFilter("rnd9");
  list.Select(1);
  EXPECT_EQ(view.RowsText(), "6 7");
  testing_support::StoreWith(run, 7, &tdvidiz::DD, 90.5);
  EXPECT_EQ(view.RowsText(), "6 7*");
  EXPECT_EQ(view.rows[1].cells[4], "90.5");
  EXPECT_EQ(list.selected(), 1);  // kept over the change
  view.separator = ',';
  form.SeparatorChanged();
  EXPECT_EQ(view.rows[1].cells[4], "90,5");
  run.Undo();
  EXPECT_EQ(view.RowsText(), "6 7");
  list.SortBy(ListColumn::kSlot);  // the sorted column again: the other way round
  EXPECT_EQ(view.RowsText(), "7 6");
  EXPECT_EQ(view.sort.ascending, false);
  EXPECT_EQ(list.selected(), 0);  // slot 7 still
}

TEST_F(ListWindow, ActionsNameTheSlotsTheyWillChange) {
  list.Open();
  EXPECT_EQ(Action(CatalogueAction::kUndo), "Отменить запись (disabled)");
  EXPECT_EQ(Action(CatalogueAction::kRedo), "Вернуть запись (disabled)");
  EXPECT_EQ(Action(CatalogueAction::kBuiltIn), "Исходные данные слота 1");
  form.TypeIntoChooser(Chooser::kSlot, "6");
  EXPECT_EQ(Action(CatalogueAction::kBuiltIn), "Исходные данные слота 6");
  std::vector<SlotRecord> records;
  for (const int k : {1, 2, 3, 5, 7, 8, 9}) records.push_back({k, run.slot(k)});
  run.Store(records);
  EXPECT_EQ(Action(CatalogueAction::kUndo), "Отменить запись в слоты 1–3, 5, 7–9");
  list.Take(CatalogueAction::kUndo);
  EXPECT_EQ(Action(CatalogueAction::kRedo), "Вернуть запись в слоты 1–3, 5, 7–9");
  EXPECT_EQ(view.actions, list.Actions());  // the view shown them as they stand
  EXPECT_EQ(Utf8(SlotsText({4})), "4");
  EXPECT_EQ(Utf8(SlotsText({4, 5})), "4, 5");
  EXPECT_EQ(CatalogueListPresenter::ActionOfKey('Z', false), CatalogueAction::kUndo);
  EXPECT_EQ(CatalogueListPresenter::ActionOfKey('Y', false), CatalogueAction::kRedo);
  EXPECT_EQ(CatalogueListPresenter::ActionOfKey('Z', true), CatalogueAction::kRedo);
  EXPECT_EQ(CatalogueListPresenter::ActionOfKey('Y', true), std::nullopt);
}

// The built-in engine goes into the slot on screen as a store, shown as a
// slot change shows it; its undo brings back what the slot held.
TEST_F(ListWindow, TheBuiltInEngineIsAStoreThatCanBeUndone) {
  testing_support::StoreWith(run, 6, &tdvidiz::SS, 170.0);
  form.TypeIntoChooser(Chooser::kSlot, "6");
  EXPECT_EQ(view.edits.at(EditField::SS), "170");
  const Catalogue stored = run.working();
  list.Take(CatalogueAction::kBuiltIn);
  EXPECT_EQ(view.edits.at(EditField::SS), "155");
  EXPECT_EQ(testing_support::Image(run.working()), testing_support::Image(dvi_));
  EXPECT_TRUE(run.stored().Contains(6));
  list.Take(CatalogueAction::kUndo);
  EXPECT_EQ(view.edits.at(EditField::SS), "170");
  EXPECT_EQ(testing_support::Image(run.working()), testing_support::Image(stored));
}

TEST_F(ListWindow, CsvGoesOutAndComesInByDiztablesRules) {
  TempDir dir;
  const std::string out = (dir / "out.csv");
  view.separator = ',';
  view.answers = {out};
  list.Take(CatalogueAction::kExportCsv);
  EXPECT_EQ(view.asked.back(), "save Экспорт CSV DVI.csv [Таблица CSV .csv]");
  CsvWriteOptions comma;
  comma.decimal_comma = true;
  EXPECT_EQ(testing_support::ReadBytes(out), CatalogueCsv(dvi_, comma));

  // One faulty cell: every fault in the box, nothing stored.
  const std::string faulty = (dir / "fleet.csv");
  testing_support::WriteBytes(faulty,
                              "slot;nazv;obor0;moch0;DD;SS;mat;bb\r\n"
                              "1;A;1;2;3;4;0;1\r\n2;B;1;2;3;4;0;256\r\n");
  view.answers = {faulty};
  list.Take(CatalogueAction::kImportCsv);
  EXPECT_EQ(view.boxes.back(), "diz: fleet.csv:3: bb: '256' is not a whole number from 0 to 255");
  EXPECT_TRUE(run.stored().empty());

  // A good one: one step, the slot on screen shown as it now is.
  testing_support::WriteBytes(faulty,
                              "slot;nazv;obor0;moch0;DD;SS;mat;bb\r\n"
                              "1;A;1;2;3;4;0;1\r\n2;B;1;2;3;4;0;2\r\n");
  view.answers = {faulty};
  list.Take(CatalogueAction::kImportCsv);
  EXPECT_EQ(view.edits.at(EditField::nazv), "A");
  EXPECT_EQ(run.UndoSlots(), (std::vector<int>{1, 2}));

  // A file that cannot be read, a folder that cannot be written.
  view.answers = {(dir / "none.csv"), (dir.path() / "no" / "out.csv").string()};
  list.Take(CatalogueAction::kImportCsv);
  EXPECT_TRUE(view.boxes.back().starts_with("diz: Не удалось прочитать CSV: "))
      << view.boxes.back();
  list.Take(CatalogueAction::kExportCsv);
  EXPECT_TRUE(view.boxes.back().starts_with("diz: Не удалось записать CSV: ")) << view.boxes.back();

  // A cancelled dialog does nothing; a page downloads its export.
  const std::size_t boxes = view.boxes.size();
  view.answers = {"cancel", "cancel"};
  list.Take(CatalogueAction::kImportCsv);
  list.Take(CatalogueAction::kExportCsv);
  EXPECT_EQ(view.boxes.size(), boxes);
  view.downloads = true;
  list.Take(CatalogueAction::kExportCsv);
  EXPECT_EQ(view.downloaded.at("DVI.csv"), CatalogueCsv(run.working(), comma));
}

}  // namespace
}  // namespace diz
