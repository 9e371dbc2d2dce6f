#include "report/groups.h"

#include <array>
#include <stdexcept>
#include <string>

namespace diz {

std::string_view GroupLoads(int group) {
  static constexpr std::array<std::string_view, kGroupCount> kLoads = {"50", "80",  "70",
                                                                       "90", "100", "40"};
  if (group < 1 || group > kGroupCount) {
    throw std::out_of_range("load group " + std::to_string(group) + " is outside 1..6");
  }
  return kLoads[static_cast<std::size_t>(group - 1)];
}

}  // namespace diz
