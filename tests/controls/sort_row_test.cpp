#include "torvane/controls/logic/sort_row.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sort_list {
namespace {

int CompareCodeUnits(const char16_t* first, const char16_t* second) {
  const std::u16string_view a(first), b(second);
  return a < b ? -1 : (a > b ? 1 : 0);
}

std::unique_ptr<SortRowData> Row(std::u16string text) {
  return std::make_unique<SortRowData>(std::vector<std::u16string>{std::move(text)});
}

TEST(SortRow, KnowsHowManyTextsItHoldsAndReadsNothingBeyond) {
  SortRowData row({u"a", u"b"});
  EXPECT_EQ(row.TextCount(), 2);
  EXPECT_EQ(row.Text(1), u"b");
  // A column added after the row: read as empty, never set.
  EXPECT_EQ(row.Text(2), u"");
  EXPECT_EQ(row.Text(-1), u"");
  EXPECT_FALSE(row.SetText(2, u"c"));
  EXPECT_FALSE(row.SetText(-1, u"c"));
  EXPECT_TRUE(row.SetText(0, u"z"));
  EXPECT_EQ(row.Text(0), u"z");
  EXPECT_EQ(row.TextCount(), 2);
}

TEST(SortRow, TextKinds) {
  const struct {
    std::u16string text;
    bool number;
    bool date;
  } cases[] = {
      {u"", true, false},
      {u"0123", true, false},
      {u"12a", false, false},
      {u"-5", false, false},
      {u"09/03/2009", false, true},
      {u"9/03/2009", false, false},
      {u"09/03/20091", false, false},
      {u"09-03-2009", false, false},
      {u"09/0a/2009", false, false},
      {u"0903/2009/", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumberText(c.text), c.number) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(IsDateText(c.text), c.date) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(SortRow, LeadingNumberReadsAsTheCLibraryDoes) {
  const struct {
    std::u16string text;
    std::int32_t value;
  } cases[] = {{u"", 0},
               {u"abc", 0},
               {u"12", 12},
               {u"  42x", 42},
               {u"-7", -7},
               {u"+8", 8},
               {u"99999999999", 2147483647},
               {u"-99999999999", -2147483647 - 1},
               {u"\t\n3", 3}};
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value);
}

// The kind comes from the first text; descending swaps the texts after that.
TEST(SortRow, CompareRowsByKind) {
  const struct {
    std::u16string first, second;
    bool ascending;
    int expected;
  } cases[] = {
      {u"12", u"abc", true, 1},  // abc reads as 0
      {u"12", u"abc", false, -1},
      {u"", u"5", true, -1},  // the empty text is the number 0
      {u"2", u"10", true, -1},
      {u"10", u"10", true, 0},
      {u"10", u"9", false, -1},
      {u"09/03/2009", u"10/02/2009", true, 1},  // same year, 02 before 03
      {u"09/03/2009", u"10/02/2009", false, -1},
      {u"01/01/2010", u"31/12/2009", true, 1},
      {u"05/05/2005", u"05/05/2005", true, 0},
      // Short and malformed second texts: their fields are read from the characters they have.
      {u"09/03/2009", u"", true, 1},
      {u"09/03/2009", u"09/03", true, 1},
      {u"09/03/2009", u"09/03/20", true, 1},
      {u"09/03/2009", u"xx/yy/2009", true, 1},
      // A descending date whose first text is the short one reads the short one's fields safely too.
      {u"09/03/2009", u"09", false, -1},
      {u"abc", u"abd", true, -1},
      {u"abc", u"abd", false, 1},
      {u"b", u"12", true, 1},                  // text, because the first is not a number
      {u"9/03/2009", u"10/02/2009", true, 1},  // not a date: compared as text
  };
  for (const auto& c : cases) {
    auto first = Row(c.first), second = Row(c.second);
    EXPECT_EQ(CompareRows(first.get(), second.get(), 0, c.ascending, CompareCodeUnits), c.expected)
        << std::string(c.first.begin(), c.first.end()) << " vs " << std::string(c.second.begin(), c.second.end())
        << (c.ascending ? " ascending" : " descending");
  }
}

TEST(SortRow, RowsWithoutARecordOrTheColumnCompareAsEmptyTexts) {
  auto number = Row(u"7");
  auto text = Row(u"x");
  EXPECT_EQ(CompareRows(nullptr, number.get(), 0, true, CompareCodeUnits), -1);
  EXPECT_EQ(CompareRows(number.get(), nullptr, 0, true, CompareCodeUnits), 1);
  EXPECT_EQ(CompareRows(text.get(), nullptr, 0, true, CompareCodeUnits), 1);
  EXPECT_EQ(CompareRows(nullptr, nullptr, 0, true, CompareCodeUnits), 0);
  // Column 3 was added after these one-text rows.
  EXPECT_EQ(CompareRows(number.get(), text.get(), 3, true, CompareCodeUnits), 0);
}

TEST(SortRow, DateFieldsArePickedByPosition) {
  EXPECT_EQ(CompareDateTexts(u"31/12/2009", u"01/01/2009"), 1);   // month decides before day
  EXPECT_EQ(CompareDateTexts(u"01/12/2009", u"31/12/2009"), -1);  // then day
  EXPECT_EQ(CompareDateTexts(u"01/01/2009", u"01/01/2009 and more"), 0);
  EXPECT_EQ(CompareDateTexts(u"", u""), 0);
}

// The order an index sort gives: each kind of column, both ways, equal texts in their first order.
TEST(SortRow, SortedPositionsOrderAColumnAndKeepEqualTextsInPlace) {
  const struct {
    std::vector<std::u16string> texts;
    bool ascending;
    std::vector<std::uint32_t> sorted;
  } cases[] = {
      {{u"10", u"9", u"", u"100"}, true, {2, 1, 0, 3}},
      {{u"10", u"9", u"", u"100"}, false, {3, 0, 1, 2}},
      {{u"09/03/2009", u"10/02/2009", u"01/01/2008"}, true, {2, 1, 0}},
      {{u"09/03/2009", u"10/02/2009", u"01/01/2008"}, false, {0, 1, 2}},
      {{u"b", u"a", u"b", u"a"}, true, {1, 3, 0, 2}},
      {{u"b", u"a", u"b", u"a"}, false, {0, 2, 1, 3}},
      {{}, true, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SortedPositions(c.texts, c.ascending, CompareCodeUnits), c.sorted)
        << c.texts.size() << " texts, " << (c.ascending ? "ascending" : "descending");
  }
}

}  // namespace
}  // namespace sort_list
