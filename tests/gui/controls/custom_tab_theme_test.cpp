// The custom tab control's theme reading: a theme file handed to the utility (the tests' own module, whose spin
// images are tab_theme.rc's), a missing one, the nine-part drawing of a button frame and the arrow colours cut from
// a glyph image.
#include "torvane/controls/tabs/custom_tab_theme.h"

#include "platform/ui/wnd.h"
#include "tests/gui/support/gtest_winelib.h"

#include <utility>
#include <vector>

#include <vssym32.h>

namespace {

constexpr COLORREF kBorders[4] = {RGB(0, 0, 200), RGB(255, 140, 0), RGB(0, 140, 0), RGB(128, 128, 128)};
constexpr COLORREF kLeftFill = RGB(200, 220, 255);
constexpr COLORREF kRightFill = RGB(255, 250, 200);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

CString OwnModule() {
  WCHAR path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

class TabTheme : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"themed", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 50), nullptr, 0));
  }
  void TearDown() override { window.DestroyWindow(); }
  CWnd window;
};

// A 32-bit bitmap, every pixel `background`, with the pixels given set.
struct Pixel {
  int x, y;
  COLORREF colour;
};
HBITMAP MakeBitmap(int width, int height, COLORREF background, const std::vector<Pixel>& pixels) {
  const HDC screen = ::GetDC(nullptr);
  const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  const HDC dc = ::CreateCompatibleDC(screen);
  const HGDIOBJ old = ::SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ::SetPixel(dc, x, y, background);
  }
  for (const Pixel& p : pixels) ::SetPixel(dc, p.x, p.y, p.colour);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return bitmap;
}

TEST_F(TabTheme, AHandedThemeFileGivesItsBitmapsByTheNamesTheThemeUses) {
  CCustomTabThemeUtil theme(OwnModule());
  ASSERT_TRUE(theme.OpenTheme(window.m_hWnd)) << "the test prefix has a visual style with a spin control";
  EXPECT_FALSE(theme.OpenTheme(window.m_hWnd)) << "already open";
  const struct {
    const WCHAR* name;
    int width, height;  // 0: no such bitmap
  } cases[] = {{L"Fixture\\Spin.Left.bmp", 8, 32},
               {L"fixture_spin_right.bmp", 32, 8},
               {L"Fixture\\Spin\\Left\\bmp", 8, 32},
               {L"Fixture\\Spin.Up.bmp", 0, 0}};
  for (const auto& c : cases) {
    CBitmap bitmap;
    bitmap.Attach(theme.LoadThemeBitmap(c.name));
    BITMAP info{};
    EXPECT_EQ(bitmap.GetSafeHandle() != nullptr && bitmap.GetBitmap(&info), c.width != 0) << CString(c.name).ToUtf8();
    if (c.width) {
      EXPECT_EQ((std::pair<LONG, LONG>{info.bmWidth, info.bmHeight}), (std::pair<LONG, LONG>{c.width, c.height}));
    }
  }
  theme.CloseTheme();
  EXPECT_EQ(theme.LoadThemeBitmap(L"Fixture\\Spin.Left.bmp"), nullptr) << "the file went with the theme";
  int count = 0;
  EXPECT_TRUE(FAILED(theme.GetThemeInt(3, 0, TMT_IMAGECOUNT, &count)));
}

TEST_F(TabTheme, AThemeFileThatCannotBeLoadedLeavesTheThemeClosed) {
  CCustomTabThemeUtil theme(L"C:\\no\\such\\theme.msstyles");
  EXPECT_FALSE(theme.OpenTheme(window.m_hWnd));
  int count = 0;
  EXPECT_TRUE(FAILED(theme.GetThemeInt(3, 0, TMT_IMAGECOUNT, &count)));
  TabButtonImages images;
  EXPECT_FALSE(ReadTabButtonImages(theme, &images));
  EXPECT_EQ(images.left.bitmap.GetSafeHandle(), nullptr);
  CCustomTabThemeUtil no_window;
  EXPECT_FALSE(no_window.OpenTheme(nullptr));
}

// Each frame of both layouts over a button larger than the frame: corners and edges in the state's border colour,
// 2 pixels deep as the margins say, the centre stretched in the fill colour.
TEST_F(TabTheme, AButtonFrameIsDrawnAsANinePartGrid) {
  const HMODULE module = ::GetModuleHandleW(nullptr);
  const struct {
    const WCHAR* resource;
    bool side_by_side;
    COLORREF fill;
  } images[] = {{L"FIXTURE_SPIN_LEFT_BMP", false, kLeftFill}, {L"FIXTURE_SPIN_RIGHT_BMP", true, kRightFill}};
  const MARGINS margins{2, 2, 2, 2};
  const RECT button{3, 4, 23, 16};  // 20 x 12 in a 26 x 20 picture
  for (const auto& image : images) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(::LoadBitmapW(module, image.resource)));
    for (int frame = 0; frame < 4; ++frame) {
      SCOPED_TRACE(testing::Message() << CString(image.resource).ToUtf8() << " frame " << frame);
      CDC dc;
      ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
      CBitmap picture;
      const HDC screen = ::GetDC(nullptr);
      picture.Attach(::CreateCompatibleBitmap(screen, 26, 20));
      ::ReleaseDC(nullptr, screen);
      CBitmap* old = dc.SelectObject(&picture);
      const RECT whole{0, 0, 26, 20};
      dc.FillSolidRect(&whole, RGB(1, 2, 3));
      DrawThemedButton(dc, margins, button, bitmap, image.side_by_side, frame);
      const COLORREF border = kBorders[frame];
      const struct {
        int x, y;
        COLORREF colour;
      } probes[] = {{3, 4, border},   {4, 5, border},   {22, 4, border},   {3, 15, border},  {22, 15, border},
                    {12, 4, border},  {12, 5, border},  {12, 15, border},  {3, 10, border},  {22, 10, border},
                    {5, 6, image.fill}, {20, 13, image.fill}, {12, 10, image.fill}, {2, 4, RGB(1, 2, 3)},
                    {23, 16, RGB(1, 2, 3)}};
      for (const auto& probe : probes) {
        EXPECT_EQ(dc.GetPixel(probe.x, probe.y), probe.colour) << "at " << probe.x << ", " << probe.y;
      }
      dc.SelectObject(old);
    }
  }
}

TEST(TabThemeGlyph, ArrowColoursAreTheFirstInkOfEachQuarterInScanOrder) {
  const COLORREF a = RGB(10, 20, 30), b = RGB(200, 0, 0), c = RGB(0, 90, 0), d = RGB(7, 7, 7);
  const struct {
    const char* name;
    int width, height;
    bool side_by_side;
    COLORREF transparent;
    std::vector<Pixel> pixels;
    bool found;
    std::vector<COLORREF> colours;
  } cases[] = {
      // Side by side: columns first, so the ink in column 1 beats the ink higher up in column 2.
      {"side by side", 16, 4, true, kMagenta,
       {{1, 3, a}, {2, 0, b}, {5, 2, c}, {8, 0, d}, {15, 3, a}, {13, 1, b}}, true, {a, c, d, b}},
      // Stacked: rows first, so the ink at the start of row 0 wins over the ink further left in row 1.
      {"stacked", 4, 16, false, kMagenta,
       {{3, 0, b}, {0, 1, a}, {1, 6, c}, {2, 9, d}, {0, 12, a}}, true, {b, c, d, a}},
      {"another transparent colour", 4, 8, false, RGB(0, 0, 0),
       {{0, 0, a}, {0, 2, b}, {1, 4, c}, {1, 7, d}}, true, {a, b, c, d}},
      {"a quarter without ink", 16, 4, true, kMagenta, {{0, 0, a}, {4, 0, b}, {12, 0, d}}, false, {}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    const HBITMAP glyph = MakeBitmap(t.width, t.height, t.transparent, t.pixels);
    COLORREF colours[4] = {};
    const bool found = ArrowColoursFromGlyph(glyph, t.side_by_side, t.transparent, colours);
    ::DeleteObject(glyph);
    EXPECT_EQ(found, t.found);
    if (t.found) {
      EXPECT_EQ(std::vector<COLORREF>(colours, colours + 4), t.colours);
    }
  }
  COLORREF colours[4] = {};
  EXPECT_FALSE(ArrowColoursFromGlyph(nullptr, true, kMagenta, colours));
}

}  // namespace
