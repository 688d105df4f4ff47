// Dates written in the local time zone with its offset, under POSIX time-zone rules set through TZ (which the
// Windows C runtime does not read in this form).
#include "velnor/mime/rfc822_date.h"

#include "tests/support/environment.h"

#include <gtest/gtest.h>

#include <string>

using namespace velnor;

namespace {

std::string Date(int month, int day, int year, int hour, int minute, int second) {
  char text[40] = {};
  FormatRfc822Date(month, day, year, hour, minute, second, text);
  return text;
}

}  // namespace

TEST(Rfc822Date, WritesLocalTimeWithItsOffset) {
  const struct {
    const char* zone;
    int month, day, year, hour, minute, second;
    const char* expected;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 6, 3, 2025, 14, 5, 9, "Tue, 3 Jun 2025 14:05:09 +0200"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1, 15, 2025, 8, 0, 0, "Wed, 15 Jan 2025 08:00:00 +0100"},
      {"EST5EDT,M3.2.0,M11.1.0", 7, 4, 2025, 23, 30, 0, "Fri, 4 Jul 2025 23:30:00 -0400"},  // UTC is a day on
      {"IST-5:30", 12, 31, 2024, 1, 2, 3, "Tue, 31 Dec 2024 01:02:03 +0530"},                 // and a year back
      {"NST3:30", 2, 28, 2025, 22, 0, 0, "Fri, 28 Feb 2025 22:00:00 -0330"},                  // and a month on
      {"UTC0", 2, 29, 2024, 0, 0, 0, "Thu, 29 Feb 2024 00:00:00 +0000"},
  };
  for (const auto& c : cases) {
    test::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(Date(c.month, c.day, c.year, c.hour, c.minute, c.second), c.expected) << c.zone;
  }
}
