// A run's catalogue: the working catalogue the handlers read and store into,
// the catalogue as it was loaded (or last saved), the slots stored into since
// the run began, and the run's stores as steps that can be undone and redone.
// Every front end keeps one; the save at the end of a run (or the browser's
// save into its storage) goes through it, so another program's changes to
// slots this run left alone survive.
//
//   RunCatalogue run;
//   run.Load("DVI.Tex");              // the file, or the built-in table when it
//                                     // cannot be opened for reading and writing
//   tdvidiz rec = run.slot(3);  rec.DD = 50;
//   run.Store(3, rec);                // slot 3 changed, marked as stored: one step
//   run.UndoSlots() == {3}
//   run.Undo();                       // slot 3 as it was, byte for byte, no longer
//                                     // marked; run.RedoSlots() == {3}
//   run.Redo();                       // slot 3 stored again
//   ...                               // another program saves slot 5 meanwhile
//   run.SaveAndExport("DVI.Tex", "diz0.PAS") == {}   // the file keeps the other
//                                     // program's slot 5 and takes this run's slot 3;
//                                     // diz0.PAS is what was saved
//   // had the other program changed slot 3 too: == {3}, this run's slot 3 saved
//
// Undo and redo: every store is a step (Store with several records, as a CSV
// import makes, is one step); Undo takes back the last step not yet undone,
// Redo does again the last one undone, until a new store drops what was
// undone. A slot counts as stored while a step that stored into it is done;
// one whose every store is undone is left to what another program saved, as a
// slot the run never touched is. A load or a start forgets the steps.
//
// The watchers (Watch) are told after every change of the slots or of their
// marks: a store, an undo or a redo, a merge, a save, a load or a start.
//
// A failed load or save throws and leaves the object as it was, so a save
// can be tried again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/record.h"
#include "catalogue/watchers.h"

namespace diz {

// One slot's new record, for a step that stores into several slots.
struct SlotRecord {
  int slot = 1;
  tdvidiz record{};
};

class RunCatalogue {
 public:
  // Works on a catalogue of its own, all zero bytes until Load or Start.
  RunCatalogue();
  // Works on working (the desktop program's dvi), which must outlive the object.
  explicit RunCatalogue(Catalogue& working);
  RunCatalogue(const RunCatalogue&) = delete;
  RunCatalogue& operator=(const RunCatalogue&) = delete;

  // The catalogue file at path by LoadCatalogue's rules (catalogue_file.h)
  // becomes the working and the loaded catalogue; nothing is stored yet.
  void Load(const std::string& path);

  // Starts on cat (an uploaded image, the built-in table) as Load does.
  void Start(const Catalogue& cat);

  const Catalogue& working() const { return *working_; }
  const Catalogue& loaded() const { return loaded_; }
  // The slots a step now done stored into.
  const StoredSlots& stored() const { return stored_; }

  // Slot k (1..90) of the working catalogue; any other k throws std::out_of_range.
  const tdvidiz& slot(int k) const { return working_->slot(k); }

  // Stores record into slot k, whole, as one step; k outside 1..90 throws
  // std::out_of_range and changes nothing.
  void Store(int k, const tdvidiz& record);
  // Stores each record into its slot, in order, as one step (nothing for none).
  void Store(const std::vector<SlotRecord>& records);

  // The slots the next Undo, the next Redo would change, ascending; empty when
  // there is nothing to undo, to redo.
  std::vector<int> UndoSlots() const;
  std::vector<int> RedoSlots() const;
  // Takes back the last step done, does again the last step undone; each
  // returns the slots it changed (empty when there was none).
  std::vector<int> Undo();
  std::vector<int> Redo();

  // Lays the slots stored into over now, what the storage holds at this moment
  // (nullptr: nothing whole), by MergeStoredSlots' rules. The result becomes
  // the working and the loaded catalogue; returns the slots whose other
  // version gave way, ascending.
  std::vector<int> Merge(const Catalogue* now);

  // The save at the end of a run, under the folder's lock (CatalogueSave):
  // the catalogue file read again, merged as Merge does, replaced whole and
  // atomically, then the export written from what was saved. Returns the slots
  // whose other version gave way. On failure it throws; the object is then as
  // it was before, and the call may be repeated.
  std::vector<int> SaveAndExport(const std::string& catalogue_path,
                                 const std::string& source_table_path);

  // Told after every change (see above); Unwatch with Watch's number.
  int Watch(std::function<void()> watcher) { return watchers_.Add(std::move(watcher)); }
  void Unwatch(int id) { watchers_.Remove(id); }
  // Counts the changes: a different number means the slots or marks changed.
  std::uint64_t revision() const { return revision_; }

 private:
  struct SlotChange {
    int slot;
    tdvidiz before, after;
  };
  using Step = std::vector<SlotChange>;

  // The slots a merge lays over what the storage holds: those stored into,
  // and those an undo set back from what the run last loaded or saved.
  StoredSlots ToLayOver() const;
  // Applies a step's records (after or before), counting its stores up or down.
  std::vector<int> Apply(const Step& step, bool forward);
  void Changed();

  Catalogue own_;
  Catalogue* working_;
  Catalogue loaded_;
  StoredSlots stored_;
  std::array<int, SAM40> stores_{};  // per slot, the done steps that stored into it
  std::vector<Step> done_, undone_;
  Watchers watchers_;
  std::uint64_t revision_ = 0;
};

}  // namespace diz
