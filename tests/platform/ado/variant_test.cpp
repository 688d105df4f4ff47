/*
 * Checks how text and numbers become the values the database layer works with: decimals, dates
 * held as day counts, and the attributes of connection strings. Tables of cases pair an input with
 * its expected result, and refused inputs stand beside accepted ones to mark the limits. The tests
 * share no state, so they can run in any order.
 */
#include "platform/ado/connection_string.h"
#include "platform/ado/variant.h"

#include <gtest/gtest.h>

using namespace platform::ado;

namespace {

// The value is the mantissa divided by ten to the scale, the scale being the number of digits
// after the point: 12.5 is 125 with scale 1. The mantissa has 96 bits; 5000000000.0001 needs
// 50000000000001, more than 32 of them. Exponents are refused.
TEST(ParseDecimal, MantissaScaleAndSign) {
  struct Case {
    const char* text;
    bool ok;
    bool negative;
    int scale;
    double value;
  };
  const Case cases[] = {
      {"12.5", true, false, 1, 12.5},
      {"-0.75", true, true, 2, -0.75},
      {"+3", true, false, 0, 3},
      {"79228162514264337593543950335", true, false, 0, 79228162514264337593543950335.0},  // 2^96 - 1
      {"79228162514264337593543950336", false, false, 0, 0},                               // one more
      {"5000000000.0001", true, false, 4, 5000000000.0001},
      {"", false, false, 0, 0},
      {"-", false, false, 0, 0},
      {"1.2.3", false, false, 0, 0},
      {"1e5", false, false, 0, 0},
  };
  for (const auto& c : cases) {
    Decimal d;
    ASSERT_EQ(ParseDecimal(c.text, d), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(d.negative, c.negative) << c.text;
    EXPECT_EQ(d.scale, c.scale) << c.text;
    EXPECT_DOUBLE_EQ(DecimalToDouble(d), c.value) << c.text;
  }
}

// Day 0 is 30 December 1899. Before it the whole part counts days back while the fraction still
// runs forward from midnight: -1.25 is 06:00 on 29 December, not 18:00 on the 28th.
TEST(OleDate, PartsBothWays) {
  struct Case {
    int y, mo, d, h, mi, s;
    double date;
    // 0 is Sunday and 6 is Saturday.
    int weekday;
  };
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0, 6},
      {1899, 12, 29, 6, 0, 0, -1.25, 5},
      {1900, 3, 1, 0, 0, 0, 61.0, 4},
      {2009, 3, 1, 14, 5, 0, 39873.0 + (14 * 3600 + 5 * 60) / 86400.0, 0},
      {2024, 2, 29, 12, 0, 0, 45351.5, 4},
      {9999, 12, 31, 23, 59, 59, 2958465.0 + 86399 / 86400.0, 5},
      {100, 1, 1, 0, 0, 0, -657434.0, 5},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(OleDateFromParts(c.y, c.mo, c.d, c.h, c.mi, c.s), c.date) << c.y << "-" << c.mo << "-" << c.d;
    DateParts p;
    ASSERT_TRUE(OleDateToParts(c.date, p));
    EXPECT_EQ((std::vector<int>{p.year, p.month, p.day, p.hour, p.minute, p.second, p.weekday}),
              (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi, c.s, c.weekday}));
  }
  DateParts p;
  // The range ends with the year 9999 and starts with the year 100; these are the first day after
  // it and the last day before it.
  EXPECT_FALSE(OleDateToParts(2958466.0, p));
  EXPECT_FALSE(OleDateToParts(-657435.0, p));
  // A time a hair before midnight rounds into the next day, not to 24:00:00.
  ASSERT_TRUE(OleDateToParts(1.9999999999, p));
  EXPECT_EQ((std::vector<int>{p.year, p.month, p.day, p.hour}), (std::vector<int>{1900, 1, 1, 0}));
}

// A time alone falls on day 0, so 12:00:00 is 0.5. Fractions of a second are read and dropped.
// Days that the calendar lacks, slashes and trailing text are refused.
TEST(OleDate, ParsesTheTextForms) {
  struct Case {
    const char* text;
    bool ok;
    double date;
  };
  const Case cases[] = {
      {"2009-03-01", true, 39873.0},
      {"2009-03-01 14:05:00", true, 39873.0 + (14 * 3600 + 5 * 60) / 86400.0},
      {"2009-03-01T14:05:00.250", true, 39873.0 + (14 * 3600 + 5 * 60) / 86400.0},
      {"12:00:00", true, 0.5},
      {"2023-02-29", false, 0},
      {"2009-13-01", false, 0},
      {"2009-03-01 25:00:00", false, 0},
      {"01/03/2009", false, 0},
      {"2009-03-01x", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects -1, so a success that leaves the date unwritten shows up.
    double date = -1;
    ASSERT_EQ(ParseOleDate(c.text, date), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(date, c.date) << c.text;
    }
  }
}

TEST(ConnectionString, KeysValuesAndQuotes) {
  auto attributes = ParseConnectionString(
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/My \"\"List\"\".xls\";Persist Security Info=False;"
      "Extended Properties=\"Excel 8.0;HDR=NO\" ; DRIVER={SQLite3 ;x};bare; Password='a;b'");
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"provider", "Microsoft.Jet.OLEDB.4.0"},
      {"DATA SOURCE", "/data/My \"List\".xls"},
      {"Persist Security Info", "False"},
      {"Extended Properties", "Excel 8.0;HDR=NO"},
      {"Driver", "SQLite3 ;x"},
      {"password", "a;b"},
  };
  for (const auto& c : cases) {
    bool found = false;
    EXPECT_EQ(FindAttribute(attributes, c.key, &found), c.value) << c.key;
    EXPECT_TRUE(found) << c.key;
  }
  // Starts as true, so the look-up itself must clear it. The flag is what tells a missing key from
  // an empty value, as both return an empty string.
  bool found = true;
  EXPECT_EQ(FindAttribute(attributes, "bare", &found), "");
  EXPECT_FALSE(found);
  // The word bare has no equals sign and makes no attribute, which leaves six of the seven parts.
  EXPECT_EQ(attributes.size(), 6u);
  EXPECT_TRUE(ParseConnectionString("").empty());
  EXPECT_TRUE(ParseConnectionString(";;;").empty());
}

}  // namespace
