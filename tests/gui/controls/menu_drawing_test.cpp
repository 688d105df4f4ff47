// The menus' colour model and drawing helpers: colour rules as case tables, the banded gradient, the double buffer,
// the soft shadow and the weighted font copy, painted into memory and read back.
#include "tests/gui/support/canvas.h"
#include "tests/gui/support/gtest_winelib.h"

#include "torvane/controls/menus/menu_colors.h"
#include "torvane/controls/menus/menu_drawing.h"

#include <ios>

namespace {

using gui_test::Canvas;
using namespace torvane;

// The result packs saturation into the top of its three bytes, lightness into the middle and hue
// into the lowest, each scaled to 255. RGB(212, 208, 200) has lightness 206 (0xCE), saturation 12
// / 98 (0x1F) and a hue of 40 degrees (0x1C). Red's hue comes out as 0xFF rather than 0, while
// greys carry hue and saturation 0.
TEST(MenuColors, RgbToHlsPacksHueLightnessAndSaturation) {
  struct Case {
    COLORREF color;
    int hls;
  } cases[] = {
      {RGB(128, 128, 128), 0x008000}, {RGB(255, 0, 0), 0xFF7FFF},   {RGB(0, 255, 0), 0xFF7F55},
      {RGB(0, 0, 255), 0xFF7FAA},     {RGB(255, 255, 255), 0x00FF00}, {RGB(0, 0, 0), 0},
      {RGB(212, 208, 200), 0x1FCE1C}, {RGB(10, 36, 106), 0xD33A9E},  {RGB(49, 106, 197), 0x997B99},
  };
  for (const Case& c : cases) EXPECT_EQ(RgbToHls(c.color), c.hls) << std::hex << c.color;
}

// Pure colours come back one step darker: half of 255 was cut to 127 when packed, so the brightest
// channel reaches 2 * 127 = 254.
TEST(MenuColors, HlsToRgbComesBackWithinTheByteScalesRounding) {
  struct Case {
    int hls;
    COLORREF color;
  } cases[] = {
      {0x008000, RGB(128, 128, 128)}, {0xFF7FFF, RGB(254, 0, 0)},     {0xFF7F55, RGB(0, 254, 0)},
      {0xFF7FAA, RGB(0, 0, 254)},     {0x00FF00, RGB(255, 255, 255)}, {0x1FCE1C, RGB(211, 207, 200)},
      {0xD33A9E, RGB(10, 37, 105)},   {0x997B99, RGB(49, 108, 196)},
  };
  for (const Case& c : cases) EXPECT_EQ(HlsToRgb(c.hls), c.color) << std::hex << c.hls;
}

// Between a low of 0 and a high of 1 the channel climbs up to 60 degrees, stays high to 180, falls
// until 240 and is low for the rest. Angles outside the circle wrap first: -330 counts as 30, and
// 30 / 60 * 255 is cut to 127.
TEST(MenuColors, HueToRgbChannelFollowsTheSixSectors) {
  struct Case {
    float hue;
    int channel;
  } cases[] = {{-60, 0}, {-330, 127}, {0, 0}, {30, 127}, {60, 255}, {179, 255}, {210, 127}, {240, 0}, {420, 255}};
  for (const Case& c : cases) EXPECT_EQ(HueToRgbChannel(0.0f, 1.0f, c.hue), c.channel) << c.hue;
}

// LightenColor's percent is the share of the way to white, DarkenColor's the share of lightness
// kept, so 100 gives white in the one and 0 gives black in the other. AdjustColor changes
// lightness and saturation together: -30 and -100 take lightness 123 to 86 and leave a grey. Even
// an adjustment without effect goes through HLS, hence 108 and 196 where 106 and 197 went in.
TEST(MenuColors, LightenDarkenAndAdjustMoveLightnessAndSaturation) {
  const COLORREF face = RGB(212, 208, 200), highlight = RGB(10, 36, 106);
  struct Case {
    const char* what;
    COLORREF got, want;
  } cases[] = {
      {"lighten face 20", LightenColor(face, 20), RGB(219, 216, 210)},
      {"lighten face 75", LightenColor(face, 75), RGB(243, 242, 240)},
      {"lighten face 73", LightenColor(face, 73), RGB(242, 241, 239)},
      {"darken face 82", DarkenColor(face, 82), RGB(178, 171, 157)},
      {"darken face 73", DarkenColor(face, 73), RGB(162, 154, 137)},
      {"adjust highlight 70 -57", AdjustColor(highlight, 70, -57), RGB(173, 185, 216)},
      {"adjust highlight 50 -50", AdjustColor(highlight, 50, -50), RGB(115, 138, 196)},
      {"adjust highlight 50 -66", AdjustColor(highlight, 50, -66), RGB(128, 144, 183)},
      {"lighten 100 is white", LightenColor(RGB(255, 0, 0), 100), RGB(255, 255, 255)},
      {"darken 0 is black", DarkenColor(RGB(200, 50, 20), 0), RGB(0, 0, 0)},
      {"positive saturation changes nothing", AdjustColor(RGB(49, 106, 197), 0, 50), RGB(49, 108, 196)},
      {"darker and grey", AdjustColor(RGB(49, 106, 197), -30, -100), RGB(86, 86, 86)},
      {"out-of-range percent stays white", LightenColor(RGB(10, 20, 30), 400), RGB(255, 255, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what << std::hex << " got " << c.got;
}

// There are as many bands as the largest channel difference, with their edges cut to whole pixels.
// Four bands over ten pixels are 2.5 wide, so the edges fall at 0, 2, 5, 7 and 10. The last band
// stays one step short of the end colour, which shows up only when the colours are equal or no
// band gets a pixel.
TEST(MenuDrawing, GradientBandsFollowTheLargestChannelDifference) {
  struct Case {
    const char* what;
    COLORREF start, end;
    int width;
    std::vector<int> reds;  // red channel of each column
  } cases[] = {
      {"equal colours: one fill", RGB(9, 9, 9), RGB(9, 9, 9), 5, {9, 9, 9, 9, 9}},
      {"one step: one band of the start colour", RGB(0, 0, 0), RGB(1, 0, 0), 6, {0, 0, 0, 0, 0, 0}},
      {"four bands over ten pixels", RGB(0, 0, 0), RGB(4, 0, 0), 10, {0, 0, 1, 1, 1, 2, 2, 3, 3, 3}},
      {"narrower than the steps: empty bands skipped", RGB(0, 0, 0), RGB(4, 0, 0), 3, {1, 2, 3}},
      {"falling", RGB(3, 0, 0), RGB(0, 0, 0), 6, {3, 3, 2, 2, 1, 1}},
      {"every band empty: the end colour", RGB(0, 0, 0), RGB(41, 0, 0), 1, {41}},
  };
  for (const Case& c : cases) {
    // The canvas leaves a margin of two columns and one row around the filled area, so that
    // painting past any side shows.
    Canvas canvas(c.width + 4, 3, RGB(200, 200, 200));
    FillHorizontalGradient(&canvas.dc, c.start, c.end, CRect(2, 1, 2 + c.width, 2));
    for (int x = 0; x < c.width; ++x) EXPECT_EQ(GetRValue(canvas.At(2 + x, 1)), c.reds[x]) << c.what << " x " << x;
    for (POINT outside : {POINT{1, 1}, POINT{2 + c.width, 1}, POINT{2, 0}, POINT{2, 2}}) {
      EXPECT_EQ(canvas.At(outside.x, outside.y), RGB(200, 200, 200)) << c.what << " painted outside";
    }
  }
}

TEST(MenuDrawing, ManyNarrowBandsSkipTheEmptyOnes) {
  // 255 bands over 100 pixels, each 0.39 wide.
  Canvas canvas(100, 1, RGB(1, 2, 3));
  FillHorizontalGradient(&canvas.dc, RGB(0, 0, 0), RGB(255, 255, 255), CRect(0, 0, 100, 1));
  EXPECT_EQ(canvas.At(0, 0), RGB(2, 2, 2));  // bands 0 and 1 are empty and skipped
  // Band 130 runs from 50.98 to 51.37, cut to 50 and 51, so it is the one that owns column 50.
  EXPECT_EQ(canvas.At(50, 0), RGB(130, 130, 130));
  EXPECT_EQ(canvas.At(99, 0), RGB(254, 254, 254));
}

// The shadow takes the last four rows and columns of the area, here rows 26 to 29 and columns 36
// to 39. On white, 93, 88, 83 and 78 percent read back as 237, 224, 211 and 198, growing darker
// towards the menu.
TEST(MenuDrawing, SoftShadowDarkensFourRoundedStrips) {
  Canvas canvas(40, 30, RGB(255, 255, 255));
  DrawSoftShadow(&canvas.dc, &canvas.dc, CRect(0, 0, 40, 30));
  struct Case {
    int x, y, value;
  } cases[] = {
      {10, 10, 255},  // inside
      // bottom band: outermost row 93 %, the row next to the menu 78 %, the left end rounded
      {7, 29, 237}, {7, 26, 198}, {4, 27, 237}, {4, 29, 255}, {5, 28, 237}, {5, 26, 224}, {6, 26, 211},
      {6, 27, 211}, {6, 28, 224}, {6, 29, 237},
      // right band, the top rounded
      {39, 6, 237}, {39, 4, 255}, {39, 5, 255}, {38, 5, 237}, {36, 4, 237}, {36, 9, 198}, {37, 5, 224},
      // the corner where the bands meet
      {39, 27, 237}, {39, 28, 255}, {38, 28, 224}, {37, 29, 237}, {37, 27, 211}, {36, 29, 237}, {36, 25, 198},
      {33, 26, 198}, {34, 27, 211}, {35, 28, 224},
  };
  for (const Case& c : cases) EXPECT_EQ(GetRValue(canvas.At(c.x, c.y)), c.value) << c.x << "," << c.y;
}

TEST(MenuDrawing, SoftShadowOnANarrowAreaStaysWithinIt) {
  // These widths leave little or no room for the rounded ends beside the four-pixel band; the
  // eight extra columns catch anything that spills to the right.
  for (int width : {2, 5, 9, 12}) {
    Canvas canvas(width + 8, 20, RGB(255, 255, 255));
    DrawSoftShadow(&canvas.dc, &canvas.dc, CRect(0, 0, width, 20));
    for (int y = 0; y < 20; ++y) {
      for (int x = width; x < width + 8; ++x) EXPECT_EQ(canvas.At(x, y), RGB(255, 255, 255)) << width << ": " << x;
    }
    // The bottom band's ends taper: never a darkened pixel in the last column of the bottom rows.
    for (int y = 18; y < 20; ++y) EXPECT_EQ(canvas.At(width - 1, y), RGB(255, 255, 255)) << width << " row " << y;
  }
}

TEST(MenuDrawing, WeightedFontCopiesTheSelectedFontOnlyWhenItsWeightChanges) {
  Canvas canvas(4, 4, RGB(0, 0, 0));
  LOGFONTW normal{};
  normal.lfHeight = 14;
  normal.lfWeight = FW_NORMAL;
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&normal));
  auto weight = [&] {
    LOGFONTW now{};
    GetObjectW(GetCurrentObject(canvas.dc, OBJ_FONT), sizeof now, &now);
    return now.lfWeight;
  };
  ScopedSelection selected(canvas.dc, font);
  {
    // Each copy is declared before the selection that uses it, so the selection is undone first
    // and no font is destroyed while the DC still holds it.
    CFont bold_copy;
    ScopedSelection bold(canvas.dc, WeightedFont(&canvas.dc, TRUE, &bold_copy));
    EXPECT_EQ(weight(), FW_BOLD);
    CFont normal_copy;
    // The current font is now the bold copy, so asking for normal weight is a change again and
    // needs a second copy.
    ScopedSelection normal_again(canvas.dc, WeightedFont(&canvas.dc, FALSE, &normal_copy));
    EXPECT_EQ(weight(), FW_NORMAL);
  }
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), font.m_hObject);
  CFont unused;
  EXPECT_EQ(WeightedFont(&canvas.dc, FALSE, &unused), nullptr) << "nothing to change, nothing made";
  EXPECT_EQ(unused.m_hObject, nullptr);
}

TEST(MenuDrawing, ScreenCaptureHasTheAreasSize) {
  CBitmap bitmap;
  ASSERT_TRUE(CaptureScreenArea(CRect(10, 20, 42, 36), &bitmap));
  BITMAP info{};
  ASSERT_TRUE(bitmap.GetBitmap(&info));
  EXPECT_EQ(info.bmWidth, 32);
  EXPECT_EQ(info.bmHeight, 16);
  EXPECT_NE(GetWindowsVersionCode(), 0);
}

}  // namespace
