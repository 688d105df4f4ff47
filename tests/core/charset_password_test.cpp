/*
 * Checks the charset table with its lookup by code page, and the Base64 form in which passwords
 * are stored. The table tests pin single rows and then walk all of them for empty or non-numeric
 * columns. The password tests first cover the strict one-line decoder by its result and output,
 * then the encoder and decoder as a pair that must give back the same bytes.
 */
#include "torvane/core/store/stored_password.h"
#include "torvane/core/text/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace torvane {
namespace {

TEST(Charset, TableRows) {
  EXPECT_EQ(CharsetTable.front().name, "gb2312");
  EXPECT_EQ(CharsetTable[14].name, "utf-8");
  EXPECT_EQ(CharsetTable[14].code_page, "65001");
  EXPECT_EQ(CharsetTable[31].code_page, "50222");
  EXPECT_EQ(CharsetTable.back().display_name, "User Defined");
  std::set<std::string_view> names;
  for (const CharsetRow& row : CharsetTable) {
    names.insert(row.name);
    EXPECT_FALSE(row.code_page.empty() || row.display_name.empty()) << row.name;
    EXPECT_EQ(row.code_page.find_first_not_of("0123456789"), std::string_view::npos) << row.name;
  }
  EXPECT_EQ(names.size(), 47u) << "two names appear twice";
}

// Where rows share a code page the first one wins, so reordering the table can change the default
// charset.
TEST(Charset, DefaultCharsetTakesTheFirstRow) {
  const std::pair<unsigned, const char*> cases[] = {
      {1252, "windows-1252"}, {1250, "windows-1250"}, {936, "gb2312"},     {20106, "DIN_66003"},
      {437, "iso-8859-1"},    {28591, "iso-8859-1"},  {65001, "utf-8"},    {50000, "x-user-defined"},
  };
  for (const auto& [code_page, name] : cases) EXPECT_EQ(DefaultCharsetFor(code_page), name) << code_page;
  EXPECT_EQ(DefaultCharset(), "utf-8");
}

// The result is the number of decoded bytes, or -1 for malformed text. Decoding ends at a line
// break or after padding, so "YWJj\r\nZGVm" gives 3 and "ZA==ZZZZ" gives 1. A line break at the
// very start gives 0, but empty text gives -1. A leading "+ " is skipped, a "+" without the blank
// is not.
TEST(StoredPassword, Base64DecodeLine) {
  const std::pair<const char*, int> cases[] = {
      {"YWJj", 3}, {"YWJjZA==", 4}, {"YWJjZGU=", 5}, {"+ YWJj", 3}, {"YWJj\r\nZGVm", 3}, {"YWJj\nZGVm", 3},
      {"ZA==ZZZZ", 1}, {"\rYWJj", 0}, {"", -1}, {"YW", -1}, {"YWJ", -1}, {"YW!j", -1}, {"=WJj", -1}, {"Y=Jj", -1},
      {"YWJj ", -1}, {"+YWJj", -1}, {"YWJj=", -1},
  };
  for (const auto& [text, expected] : cases) {
    // Filled beforehand so that the size check also catches a failure that leaves old bytes
    // behind.
    std::string out = "junk";
    EXPECT_EQ(Base64DecodeLine(text, out), expected) << text;
    EXPECT_EQ(out.size(), static_cast<size_t>(std::max(expected, 0))) << text;
  }
  std::string out;
  Base64DecodeLine("YWJjZA==", out);
  EXPECT_EQ(out, "abcd");
}

TEST(StoredPassword, RoundTrips) {
  EXPECT_EQ(EncodeStoredPassword("abc"), "YWJj");
  EXPECT_EQ(EncodeStoredPassword("ab"), "YWI=");
  EXPECT_EQ(EncodeStoredPassword(""), "");
  EXPECT_EQ(DecodeStoredPassword(""), "");
  EXPECT_EQ(DecodeStoredPassword("not base64!"), "");
  for (const char* password : {"a", "ab", "abc", "secret password 123", "p\xC3\xA4ss\xE2\x82\xAC", "=+/\\\"'",
                               "\xF0\x9F\x98\x80 long long long long long long long long long long long long"}) {
    std::string stored = EncodeStoredPassword(password);
    EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(DecodeStoredPassword(stored), password) << stored;
  }
}

}  // namespace
}  // namespace torvane
