#include "platform/clock.h"

#include <cstdint>

namespace platform {
namespace {

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar (month 1 to 12).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

}  // namespace

std::time_t TimeFromUtc(const std::tm& utc) {
  // Months out of range move the year first; the remaining fields add up as plain counts.
  std::int64_t year = std::int64_t{utc.tm_year} + 1900 + utc.tm_mon / 12;
  std::int64_t month = utc.tm_mon % 12;
  if (month < 0) {
    month += 12;
    --year;
  }
  const std::int64_t days = DaysFromCivil(year, month + 1, 1) + utc.tm_mday - 1;
  return static_cast<std::time_t>(((days * 24 + utc.tm_hour) * 60 + utc.tm_min) * 60 + utc.tm_sec);
}

}  // namespace platform
