// Saves DVI.Tex in the working folder again and again the way a run ends
// (CatalogueSave), version 1, 2, 3 ... of SaveLoopVersion, until it is killed.
// Prints "saving" once the first version is saved.
#include "tests/catalogue/save_loop.h"

#include <cstdint>
#include <cstdio>

#include "catalogue/catalogue_file.h"

int main() {
  using diz::testing_support::SaveLoopVersion;
  diz::StoredSlots all;
  for (int k = 1; k <= diz::SAM40; ++k) all.Mark(k);
  diz::Catalogue loaded = SaveLoopVersion(0);
  for (std::uint32_t v = 1;; ++v) {
    diz::Catalogue cat = SaveLoopVersion(v);
    diz::CatalogueSave save;
    save.Write(cat, loaded, all);
    loaded = cat;
    if (v == 1) {
      std::puts("saving");
      std::fflush(stdout);
    }
  }
}
