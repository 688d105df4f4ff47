// Calendar time: the system's local time zone (clock_posix.cpp, clock_win32.cpp) and UTC arithmetic.
#pragma once

#include <ctime>

namespace platform {

// The local calendar time of t, tm_isdst and tm_wday set; false when the system cannot convert it.
bool LocalTime(std::time_t t, std::tm* out);
// The same in UTC.
bool UtcTime(std::time_t t, std::tm* out);
// The time of a UTC calendar time; fields out of their range carry over (a 32 January is 1 February, as timegm takes
// them). tm_wday, tm_yday and tm_isdst are ignored.
std::time_t TimeFromUtc(const std::tm& utc);

}  // namespace platform
