/*
 * Looks up a load group's text and parses the number from that same text, so both agree; the range
 * check precedes the table index.
 */
#include "report/groups.h"

#include <stdexcept>
#include <string>

#include "report/read_back.h"

namespace diz {

std::string_view GroupLoadText(int group) {
  if (group < 1 || group > kGroupCount) {
    throw std::out_of_range("load group " + std::to_string(group) + " is outside 1..6");
  }
  return GroupLoads[static_cast<std::size_t>(group - 1)];
}

std::uint8_t GroupLoad(int group) {
  return ReadLow8(GroupLoadText(group));
}

}  // namespace diz
