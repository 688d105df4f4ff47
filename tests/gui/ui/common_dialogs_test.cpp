// The file and colour dialogs without showing them (a modal common dialog cannot be answered under the null
// driver): the structure handed to the system, and the reading of the result buffer the system fills.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/common_dialogs.h"

#include <string>
#include <vector>

namespace {

// Takes exactly count units, so nulls inside the text are kept; reading up to a terminator would
// stop at the first one.
std::u16string Units(const WCHAR* text, size_t count) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), count);
}

// A literal with embedded nulls, all of it but the terminator the compiler adds.
template <size_t N>
std::u16string Nulls(const char16_t (&text)[N]) {
  // N counts the compiler's terminator, so N - 1 keeps just the nulls written in the literal:
  // u"a\0" has N = 3 and gives two units.
  return std::u16string(text, N - 1);
}

TEST(FileDialogs, TheFilterBecomesNullSeparatedPairsEndingInTwoNulls) {
  // A closing pair of bars, one closing bar or none must lead to the same ending of two nulls,
  // while an empty filter stays empty instead of becoming a pair of nulls.
  struct Case {
    const WCHAR* bars;
    std::u16string expected;
  } cases[] = {
      {L"Text Files (*.txt)|*.txt|All files (*.*)|*.*||",
       Nulls(u"Text Files (*.txt)\0*.txt\0All files (*.*)\0*.*\0\0")},
      {L"Lists|*.csv;*.txt|", Nulls(u"Lists\0*.csv;*.txt\0\0")},
      {L"Lists|*.csv", Nulls(u"Lists\0*.csv\0\0")},
      {L"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::FileDialogFilter(c.bars), c.expected) << CString(c.bars).ToUtf8();
}

TEST(FileDialogs, TheStructureCarriesTheCallersChoices) {
  CFileDialog save(FALSE, L"txt", L"report.txt", OFN_OVERWRITEPROMPT,
                   L"Text Files (*.txt)|*.txt|All files (*.*)|*.*||");
  EXPECT_FALSE(save.m_bOpenFileDialog);
  EXPECT_EQ(save.m_ofn.lStructSize, sizeof(OPENFILENAMEW));
  EXPECT_TRUE(save.m_ofn.Flags & OFN_OVERWRITEPROMPT);
  EXPECT_TRUE(save.m_ofn.Flags & OFN_EXPLORER);
  EXPECT_EQ(CString(save.m_ofn.lpstrFile), L"report.txt");
  EXPECT_EQ(save.m_ofn.nMaxFile, static_cast<DWORD>(MAX_PATH));
  EXPECT_EQ(CString(save.m_ofn.lpstrDefExt), L"txt");
  // The 46 units are 18 + 1 and 5 + 1 for the first pair, 15 + 1 and 3 + 1 for the second, and 1
  // for the closing null. The count is needed because the filter contains nulls.
  EXPECT_EQ(Units(save.m_ofn.lpstrFilter, 46), ui::FileDialogFilter(L"Text Files (*.txt)|*.txt|All files (*.*)|*.*||"));
  EXPECT_EQ(save.m_ofn.nFilterIndex, 1u);

  CFileDialog open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
  EXPECT_EQ(open.m_ofn.lpstrFilter, nullptr);
  EXPECT_EQ(open.m_ofn.lpstrDefExt, nullptr);
  EXPECT_GE(open.m_ofn.nMaxFile, 32768u) << "room for a choice of many files";
  EXPECT_EQ(open.m_ofn.lpstrFile[0], 0);
  EXPECT_TRUE(open.GetPathNames().empty()) << "nothing chosen yet";
}

// What the system writes into the buffer, and the paths the dialog reads from it.
TEST(FileDialogs, EveryChosenPathIsReadFromTheResultBuffer) {
  struct Case {
    std::u16string buffer;
    std::vector<CString> paths;
  } cases[] = {
      {Nulls(u"Z:\\data\\one.csv\0"), {L"Z:\\data\\one.csv"}},
      {Nulls(u"Z:\\data\0one.csv\0two list.txt\0\0"), {L"Z:\\data\\one.csv", L"Z:\\data\\two list.txt"}},
      {Nulls(u"C:\\\0a.txt\0b.txt\0c.txt\0\0"), {L"C:\\a.txt", L"C:\\b.txt", L"C:\\c.txt"}},
      {Nulls(u"Z:\\data\0one.csv\0Y:\\other\\two.csv\0\0"), {L"Z:\\data\\one.csv", L"Y:\\other\\two.csv"}},
  };
  for (const Case& c : cases) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    std::copy(c.buffer.begin(), c.buffer.end(), reinterpret_cast<char16_t*>(dialog.m_ofn.lpstrFile));
    EXPECT_EQ(dialog.GetPathNames(), c.paths) << CString(c.buffer).ToUtf8();
    EXPECT_EQ(dialog.GetPathName(), c.paths.front());
  }
}

TEST(ColorDialogs, TheStructureStartsFromTheGivenColourWithOwnCustomColours) {
  CColorDialog first(RGB(12, 34, 56), CC_FULLOPEN);
  EXPECT_EQ(first.m_cc.lStructSize, sizeof(CHOOSECOLORW));
  EXPECT_EQ(first.GetColor(), RGB(12, 34, 56));
  // CC_RGBINIT is not passed in: the constructor adds it, and the system ignores the starting
  // colour without it.
  EXPECT_EQ(first.m_cc.Flags, static_cast<DWORD>(CC_FULLOPEN | CC_RGBINIT));
  // Written before the second dialog is built, so a colour array shared between dialogs would show
  // up there.
  first.m_cc.lpCustColors[3] = RGB(1, 2, 3);
  CColorDialog second;
  EXPECT_EQ(second.m_cc.lpCustColors[3], RGB(255, 255, 255)) << "each dialog keeps its own";
  second.SetCurrentColor(RGB(9, 8, 7));
  EXPECT_EQ(second.GetColor(), RGB(9, 8, 7));
}

}  // namespace
