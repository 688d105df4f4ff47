#include "velnor/mime/rfc822_date.h"

#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace velnor {

namespace {

// The local time of t with its offset from UTC, e.g. "Tue, 3 Sep 2024 14:05:09 +0200".
void FormatLocalTime(std::time_t t, char* out) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{}, utc{};
  if (!platform::LocalTime(t, &local) || !platform::UtcTime(t, &utc)) return;
  int days = local.tm_mday - utc.tm_mday;
  if (days > 1) days = -1;  // across a month end
  if (days < -1) days = 1;
  int offset = (days * 24 + local.tm_hour - utc.tm_hour) * 60 + local.tm_min - utc.tm_min;
  std::snprintf(out, 40, "%s, %d %s %d %02d:%02d:%02d %c%02d%02d", kDays[local.tm_wday], local.tm_mday,
                kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::abs(offset / 60), std::abs(offset % 60));
}

}  // namespace

void FormatRfc822Date(int month, int day, int year, int hour, int minute, int second, char* out) {
  if (!out) return;
  std::tm wanted{};
  wanted.tm_year = year - 1900;
  wanted.tm_mon = month - 1;
  wanted.tm_mday = day;
  wanted.tm_hour = hour;
  wanted.tm_min = minute;
  wanted.tm_sec = second;
  wanted.tm_isdst = -1;  // daylight saving as the zone has it on that day
  std::time_t t = std::mktime(&wanted);
  if (t < 0) return;
  FormatLocalTime(t, out);
}

// Formats the current time directly: going through the local date's parts and back costs a mktime per message.
std::string CurrentRfc822Date() {
  char text[40] = {};
  FormatLocalTime(std::time(nullptr), text);
  return text;
}

}  // namespace velnor
