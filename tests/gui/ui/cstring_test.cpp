/*
 * Checks CString as a UTF-16 string that converts to and from UTF-8, formats in the printf manner,
 * and edits or searches its text. The formatting cases are a table of results beside the expected
 * texts, with CString and std::string objects passed directly as arguments. The editing test works
 * on one string step by step, so its later expectations depend on the earlier Trim and Replace.
 */
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/cstring.h"

namespace {

TEST(CString, Utf8RoundTripKeepsEveryCharacter) {
  // Mixes characters of one to four UTF-8 bytes: 18 characters, hence 19 units with the emoji's
  // pair.
  const std::string text = "Jörg Müller – 東京 😀";
  EXPECT_EQ(CString::FromUtf8(text).ToUtf8(), text);
  EXPECT_EQ(CString::FromUtf8(text).GetLength(), 19);  // the emoji is two UTF-16 units
}

TEST(CString, FormatsTheUsualConversions) {
  struct Case {
    CString got;
    const WCHAR* want;
  } cases[] = {
      {CString::Formatted(L"%d%%", 57), L"57%"},
      {CString::Formatted(L"Ready. [Job=%d]", 12), L"Ready. [Job=12]"},
      {CString::Formatted(L"%s, %s\r\n", L"a@b.test", CString(L"Ann")), L"a@b.test, Ann\r\n"},
      {CString::Formatted(L"%S|%s", "utf-8 ü", std::string("x")), L"utf-8 ü|x"},
      {CString::Formatted(L"%05d|%-4d|%x|%X|%u", 42, 7, 255u, 255, 4000000000u), L"00042|7   |ff|FF|4000000000"},
      {CString::Formatted(L"%.1f K|%.0f M", 0.1, 12.6), L"0.1 K|13 M"},
      {CString::Formatted(L"%ld|%I64d|%lld", 5L, -3LL, 9000000000LL), L"5|-3|9000000000"},
      {CString::Formatted(L"%.10d", 7), L"0000000007"},
      {CString::Formatted(L"[%5s][%-5s][%.2s]", L"ab", L"ab", L"abcd"), L"[   ab][ab   ][ab]"},
      {CString::Formatted(L"%c%c", L'ü', 'A'), L"üA"},
      {CString::Formatted(L"%d %d", 1), L"1 0"},  // a missing argument reads as 0, never past the list
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, CString(c.want)) << c.want;
}

TEST(CString, EditsAndSearches) {
  CString text(L"  Hello, World  ");
  text.Trim();
  EXPECT_EQ(text, L"Hello, World");
  EXPECT_EQ(text.Find(L"World"), 7);
  EXPECT_EQ(text.Find(L'x'), -1);
  EXPECT_EQ(text.ReverseFind(L'o'), 8);
  EXPECT_EQ(text.Left(5), L"Hello");
  EXPECT_EQ(text.Mid(7), L"World");
  EXPECT_EQ(text.Mid(7, 100), L"World");
  EXPECT_EQ(text.Right(50), L"Hello, World");
  // Inserted text is not searched again: the two letters found give a count of 2, though four
  // stand there afterwards.
  EXPECT_EQ(text.Replace(L"o", L"oo"), 2);
  EXPECT_EQ(text, L"Helloo, Woorld");
  EXPECT_EQ(CString(L"ABC").CompareNoCase(L"abc"), 0);
  EXPECT_LT(CString(L"abc"), CString(L"abd"));
  EXPECT_FALSE(CString(L"abd") < CString(L"abc"));
  CString upper(L"äöü ok");
  EXPECT_EQ(upper.MakeUpper(), L"ÄÖÜ OK");
}

}  // namespace
