// The bold label font the windows share.
#include "tests/gui/support/gtest_winelib.h"

#include "torvane/controls/control_support.h"

#include <string>

namespace {

TEST(LabelFont, IsBoldArialOfFourteenPixelsInAnyCharset) {
  CFont font;
  ASSERT_TRUE(torvane::CreateLabelFont(font));
  // Made again into the same object (a page shown twice), the old font goes first.
  ASSERT_TRUE(torvane::CreateLabelFont(font));
  LOGFONTW described{};
  ASSERT_EQ(GetObjectW(font.GetSafeHandle(), sizeof(described), &described), static_cast<int>(sizeof(described)));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(described.lfFaceName)), u"Arial");
  EXPECT_EQ(described.lfHeight, 14);
  EXPECT_EQ(described.lfWeight, FW_BOLD);
  EXPECT_EQ(described.lfItalic, 0);
  EXPECT_EQ(described.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(described.lfPitchAndFamily & 0xF0, FF_SWISS);

  // What a label draws with: bold, 14 pixels high.
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font.GetSafeHandle());
  TEXTMETRICW metrics{};
  ASSERT_TRUE(GetTextMetricsW(screen, &metrics));
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(metrics.tmHeight, 14);
  EXPECT_GE(metrics.tmWeight, FW_BOLD);
}

}  // namespace
