// The six load groups: the load in per cent of each, as the text the report's
// first line shows (the table GroupLoads, group g at GroupLoads[g - 1]) and as
// the number the model computes with. Not in ascending order: group 5 is full
// load, group 6 the lowest.
//
//   GroupLoadText(1) == "50"    GroupLoad(5) == 100    GroupLoad(7) throws std::out_of_range
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace diz {

inline constexpr int kGroupCount = 6;

inline constexpr std::array<std::string_view, kGroupCount> GroupLoads = {"50", "80",  "70",
                                                                         "90", "100", "40"};

// Group g's load text; a group outside 1..6 throws std::out_of_range.
std::string_view GroupLoadText(int group);

// Group g's load as a number: its text read as the window reads it, an integer
// kept to its low 8 bits (ReadLow8, read_back.h).
std::uint8_t GroupLoad(int group);

}  // namespace diz
