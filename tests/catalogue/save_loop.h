// The catalogues the save loop writes: version v is the built-in table with the
// stroke of every slot set to v, so a file that mixed two versions, or held part
// of one, shows at once.
#pragma once

#include <cstdint>

#include "catalogue/record.h"

namespace diz::testing_support {

inline Catalogue SaveLoopVersion(std::uint32_t v) {
  Catalogue cat = dvi_;
  for (int k = 1; k <= SAM40; ++k) cat.slot(k).SS = v;
  return cat;
}

}  // namespace diz::testing_support
