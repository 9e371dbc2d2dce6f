// A catalogue's 5040 bytes as its file holds them, for tests that compare a
// saved, merged or imported catalogue with the one expected, byte for byte.
//
//   SaveCatalogue(dvi_, "DVI.Tex");
//   testing_support::ReadBytes("DVI.Tex") == testing_support::Image(dvi_)
//
// And a catalogue or a store of one changed member, as a test makes one:
//   WithStroke(dvi_, 5, 555.0)               // dvi_ with slot 5's stroke 555
//   StoreWith(run, 3, &tdvidiz::DD, 50.0);   // slot 3 with its bore 50, stored
#pragma once

#include <string>

#include "catalogue/record.h"
#include "catalogue/run_catalogue.h"

namespace diz::testing_support {

inline std::string Image(const Catalogue& cat) {
  return std::string(reinterpret_cast<const char*>(cat.bytes()), Catalogue::kBytes);
}

inline Catalogue WithStroke(Catalogue cat, int k, double stroke) {
  cat.slot(k).SS = stroke;
  return cat;
}

template <class T>
void StoreWith(RunCatalogue& run, int k, T tdvidiz::*member, T value) {
  tdvidiz record = run.slot(k);
  record.*member = value;
  run.Store(k, record);
}

}  // namespace diz::testing_support
