// A catalogue's 5040 bytes as its file holds them, for tests that compare a
// saved, merged or imported catalogue with the one expected, byte for byte.
//
//   SaveCatalogue(dvi_, "DVI.Tex");
//   testing_support::ReadBytes("DVI.Tex") == testing_support::Image(dvi_)
#pragma once

#include <string>

#include "catalogue/record.h"

namespace diz::testing_support {

inline std::string Image(const Catalogue& cat) {
  return std::string(reinterpret_cast<const char*>(cat.bytes()), Catalogue::kBytes);
}

}  // namespace diz::testing_support
