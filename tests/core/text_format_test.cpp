/*
 * Checks how times, numbers and byte counts become text and how substrings are replaced, mostly
 * through tables of input and expected output. The current time and the user's digit grouping vary
 * between runs and machines, so those expectations are computed while the test runs.
 */
#include "torvane/core/text/text_format.h"

#include "platform/locale.h"

#include <gtest/gtest.h>

#include <ctime>

namespace torvane {
namespace {

TEST(TextFormat, TimesAsStored) {
  std::tm morning{};
  // std::tm counts years from 1900 and months from 0, so month 1 is February.
  morning.tm_year = 2009 - 1900;
  morning.tm_mon = 1;
  morning.tm_mday = 3;
  morning.tm_hour = 9;
  morning.tm_min = 5;
  // With -1, mktime works out itself whether summer time applies.
  morning.tm_isdst = -1;
  EXPECT_EQ(TimeText(std::mktime(&morning)), "2009-02-03 09:05:00");
  // The clock is read on both sides of NowText, so the test also passes when the second turns over
  // in between.
  std::time_t before = std::time(nullptr);
  std::string now = NowText();
  std::time_t after = std::time(nullptr);
  EXPECT_TRUE(now == TimeText(before) || now == TimeText(after)) << now;
  // The C locale writes dates month first.
  EXPECT_EQ(LocaleTimeText(std::mktime(&morning)), "02-03-2009 09:05:00");
}

TEST(TextFormat, Numbers) {
  EXPECT_EQ(LongToText(-42), "-42");
  // As the user's settings group digits: none in the C locale, by three in a Windows prefix's English.
  const platform::NumberFormat format = platform::UserNumberFormat();
  EXPECT_EQ(FormatNumberLocale(1234567), platform::GroupDigits("1234567", format.thousands_separator, format.grouping));
  // Groups are counted from the right, so 12345678 in fours gives 1234'5678. A group of 0 or an
  // empty separator leaves the digits alone.
  const std::tuple<const char*, const char*, int, const char*> groups[] = {
      {"1234567", ",", 3, "1,234,567"}, {"123", ",", 3, "123"},  {"1234", ".", 3, "1.234"},
      {"123456", "\u00A0", 3, "123\u00A0456"}, {"12345678", "'", 4, "1234'5678"}, {"1234", ",", 0, "1234"},
      {"1234", "", 3, "1234"}, {"0", ",", 3, "0"},
  };
  for (const auto& [digits, separator, group, expected] : groups) {
    EXPECT_EQ(platform::GroupDigits(digits, separator, group), expected) << digits;
  }
}

TEST(TextFormat, SizeK) {
  // Up to 100 units there is one decimal, above that none: 102400 bytes give 100.0 K, one byte
  // more gives 100 K. M starts only above 1048576 bytes. A single byte shows as 0.1 K, and a
  // negative count as 0 K.
  const std::pair<std::int64_t, const char*> cases[] = {
      {-5, "0 K"},        {0, "0 K"},          {1, "0.1 K"},          {103, "0.1 K"},
      {104, "0.1 K"},     {1536, "1.5 K"},     {102400, "100.0 K"},   {102401, "100 K"},
      {1048576, "1024 K"}, {1048577, "1.0 M"}, {104857600, "100.0 M"}, {104857601, "100 M"},
      {5368709120, "5120 M"},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(FormatSizeK(bytes), expected) << bytes;
}

TEST(ReplaceAll, ReplacesEveryOccurrenceOnce) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {"a(%X%)b(%X%)", "(%X%)", "1", "a1b1"},
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not scanned again
      {"abc", "", "x", "abc"},       // nothing to look for
      {"", "a", "b", ""},
      {"\\t", "\\t", "\t", "\t"},
      {"xyz", "q", "r", "xyz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected) << c.text;
    std::string out = "kept:";
    // Appending must keep what the string already holds.
    AppendReplaced(out, c.text, c.from, c.to);
    EXPECT_EQ(out, std::string("kept:") + c.expected) << c.text;
  }
}

}  // namespace
}  // namespace torvane
