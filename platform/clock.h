// The local clock, to the minute: what a printed page or a pasted report is
// dated with.
//
//   const LocalTime now = os::LocalNow();   // e.g. {2026, 12, 17, 23, 40}
//   // month 1..12, day 1..31, hour 0..23, minute 0..59, in the user's time zone
#pragma once

namespace diz {

struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0;
  friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

namespace os {

LocalTime LocalNow();

}  // namespace os
}  // namespace diz
