// The catalogue file DVI.Tex: 90 records of 56 bytes, 5,040 bytes, no header,
// the records' bytes exactly as held in memory (gap bytes and stale name bytes
// included, doubles little-endian, names Windows-1251).
//
//   LoadCatalogue(cat);   // cat from ./DVI.Tex, or the built-in table when the
//                         // file cannot be opened for reading and writing
//   ...
//   SaveCatalogue(cat);   // ./DVI.Tex rewritten whole, atomically
//
// A run keeps its catalogue in a RunCatalogue (run_catalogue.h), which loads
// and saves with these.
//
// A catalogue name that is a pipe, a device, a socket or a directory is an
// IoError at once ("not a regular file"), never a wait.
//
// A file that opens but holds fewer than 90 whole records is an IoError; the
// records before the short one are loaded. Bytes past 5,040 are ignored (and
// gone after the next save).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/record.h"
#include "platform/file.h"

namespace diz {

inline constexpr const char* kCatalogueFileName = "DVI.Tex";

void LoadCatalogue(Catalogue& cat, const std::string& path = kCatalogueFileName);

// Reads a catalogue file opened for reading only, for tools that never write
// it: an IoError when it cannot be opened or holds fewer than 90 records.
void ReadCatalogueFile(Catalogue& cat, const std::string& path);

// The catalogue in a file's bytes (an upload in the browser edition), read as
// LoadCatalogue reads the file: fewer than 90 whole records is the same
// IoError, naming name; bytes past 5,040 are ignored. Nothing else is touched.
//   CatalogueFromImage(std::string(5039, 'x'), "upload.bin") throws IoError
//     "upload.bin: read: the file ends before record 90 of 90 is complete (5039 of 5040 bytes)"
Catalogue CatalogueFromImage(std::string_view image, const std::string& name = kCatalogueFileName);

// Writes all 90 records, one write each, to a temporary file that then replaces
// the catalogue file; on failure the old file stays byte for byte as it was.
void SaveCatalogue(const Catalogue& cat, const std::string& path = kCatalogueFileName);

// Another program may save the same file while a run is open (a second window
// in the same folder). The end of the run then keeps that program's records and
// lays over them only the slots this run stored into.
//
//   loaded: the catalogue as the run loaded it (the built-in table when the
//           file could not be opened);
//   ours:   the working catalogue at the end;
//   now:    the file's records now, or nullptr when it holds no whole
//           catalogue (absent, shorter than 90 records, unreadable).
//
// Returns ours whole when now is nullptr or equal to loaded, so a file nobody
// else touched is written exactly as it always was; otherwise now with the
// stored slots taken from ours. gave_way receives, in ascending order, the
// stored slots whose record in now differs from both loaded and ours: the other
// program's version of those is lost.
//
//   loaded = dvi_;  ours = dvi_ with slot 3 stored;  now = dvi_ with slot 5 changed
//   MergeStoredSlots(loaded, ours, {3}, &now, lost) == dvi_ with ours' slot 3 and
//                                                      now's slot 5; lost == {}
//   with now's slot 3 changed too: ours' slot 3 still, and lost == {3}
Catalogue MergeStoredSlots(const Catalogue& loaded, const Catalogue& ours,
                           const StoredSlots& stored, const Catalogue* now,
                           std::vector<int>& gave_way);

// The save at the end of a run, as one short step under the folder lock, so
// that two runs ending at the same moment take turns:
//
//   CatalogueSave save;                        // waits while another run saves here
//   lost = save.Write(cat, loaded, stored);    // read again, merge, replace
//   WriteSourceTable(cat);                     // the export, of what was saved
//
// Write reads the file as it is now, merges (MergeStoredSlots), replaces the
// file whole (SaveCatalogue) and leaves in cat what it wrote. It returns the
// slots where another program's version gave way. No lock is held before the
// object is made or after it is gone.
class CatalogueSave {
 public:
  explicit CatalogueSave(std::string path = kCatalogueFileName);

  std::vector<int> Write(Catalogue& cat, const Catalogue& loaded, const StoredSlots& stored);

 private:
  std::string path_;
  os::FolderLock lock_;
};

// The line for standard error when slots gave way:
//   GaveWayLine("diz", "DVI.Tex", {3, 7}) ==
//     "diz: DVI.Tex: slots 3, 7 were also changed by another program; this run's version is saved"
std::string GaveWayLine(const std::string& program, const std::string& path,
                        const std::vector<int>& slots);

}  // namespace diz
