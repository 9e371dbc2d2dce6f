/*
 * Converts the system time to local time; tm counts years from 1900, months from 0.
 */
#include <ctime>

#include "platform/clock.h"

namespace diz::os {

LocalTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
}

}  // namespace diz::os
