/*
 * Copies the system's local time, whose month already counts from 1.
 */
#include <windows.h>

#include "platform/clock.h"

namespace diz::os {

LocalTime LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
}

}  // namespace diz::os
