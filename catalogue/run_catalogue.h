// A run's catalogue: the working catalogue the handlers read and store into,
// the catalogue as it was loaded (or last saved), and the slots stored into
// since the run began. Every front end keeps one; the save at the end of a
// run (or the browser's save into its storage) goes through it, so another
// program's changes to slots this run left alone survive.
//
//   RunCatalogue run;
//   run.Load("DVI.Tex");              // the file, or the built-in table when it
//                                     // cannot be opened for reading and writing
//   run.StoreInto(3).DD = 50;         // slot 3 changed and marked as stored
//   ...                               // another program saves slot 5 meanwhile
//   run.SaveAndExport("DVI.Tex", "diz0.PAS") == {}   // the file keeps the other
//                                     // program's slot 5 and takes this run's slot 3;
//                                     // diz0.PAS is what was saved
//   // had the other program changed slot 3 too: == {3}, this run's slot 3 saved
//
// A failed load or save throws and leaves the object as it was, so a save
// can be tried again.
#pragma once

#include <string>
#include <vector>

#include "catalogue/record.h"

namespace diz {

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
  const StoredSlots& stored() const { return stored_; }

  // Slot k (1..90) of the working catalogue; any other k throws std::out_of_range.
  const tdvidiz& slot(int k) const { return working_->slot(k); }

  // Marks slot k as stored into and gives its record to write. The bytes the
  // store does not write (gaps, name bytes past the length) keep their values.
  tdvidiz& StoreInto(int k);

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

 private:
  Catalogue own_;
  Catalogue* working_;
  Catalogue loaded_;
  StoredSlots stored_;
};

}  // namespace diz
