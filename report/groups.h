// The six load groups: the load in per cent of each, as the text the report's
// first line shows. Not in ascending order: group 5 is full load, group 6 the lowest.
//
//   GroupLoads(1) == "50"    GroupLoads(5) == "100"    GroupLoads(7) throws std::out_of_range
#pragma once

#include <string_view>

namespace diz {

inline constexpr int kGroupCount = 6;

std::string_view GroupLoads(int group);

}  // namespace diz
