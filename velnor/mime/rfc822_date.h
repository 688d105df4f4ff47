// Dates as messages carry them: "Tue, 3 Jun 2025 14:05:09 +0200" in local time with its offset from UTC.
#pragma once

#include <string>

namespace velnor {

// Writes the date of a local time (month 1-12) into out, which holds at least 40 bytes; writes nothing when the
// time cannot be converted.
void FormatRfc822Date(int month, int day, int year, int hour, int minute, int second, char* out);
// The current local time in that form; "" when it cannot be converted.
std::string CurrentRfc822Date();

}  // namespace velnor
