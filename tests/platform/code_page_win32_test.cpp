// The Windows build's executables carry the UTF-8 code page manifest: the process's ANSI code page is UTF-8.
// (Wine 8 honours it in GetACP and the code page conversions, not yet in the names the A file functions take.)
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

TEST(CodePage, ActiveCodePageIsUtf8) { EXPECT_EQ(GetACP(), 65001u); }

TEST(CodePage, AnsiConversionsAreUtf8) {
  const char text[] = "Gr\xc3\xbc\xc3\x9f\x65 \xe6\x97\xa5\xe6\x9c\xac";  // "Grüße 日本"
  wchar_t wide[32] = {};
  const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, wide, 32);
  ASSERT_GT(length, 0);
  EXPECT_EQ(std::wstring(wide), L"Gr\u00fc\u00dfe \u65e5\u672c");
}
