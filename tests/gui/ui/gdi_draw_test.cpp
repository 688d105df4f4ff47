// Drawing into a 32-bit memory DC and reading the pixels back: gradients, transparent copies, frames, clipping
// regions, palettes, image lists, the memory DC, scoped selections and saved states; and the theme binding when the
// library is missing.
#include "tests/gui/support/canvas.h"
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/gdi.h"
#include "platform/ui/image_list.h"
#include "platform/ui/theme.h"

#include <cstdlib>
#include <vector>

namespace {

using gui_test::Canvas;

// The drawing tests work through the platform wrappers on a small Canvas and then check single
// pixels, or the handles GetCurrentObject reports, against values known beforehand. Objects that
// select, save or buffer something live in an inner block, so the checks behind its closing brace
// see what their destructors put back or copied. Near serves the gradient test alone, where
// colours are interpolated and rounded; the other pixel checks are exact.
bool Near(int a, int b, int tolerance) { return std::abs(a - b) <= tolerance; }

TEST(Drawing, GradientRunsFromTheFirstColourToTheSecondAlongItsDirection) {
  struct Case {
    BOOL vertical;
    COLORREF from, to;
  } cases[] = {{TRUE, RGB(255, 255, 255), RGB(0, 0, 255)}, {FALSE, RGB(0, 0, 0), RGB(200, 100, 0)}};
  for (const Case& c : cases) {
    Canvas canvas(64, 64, RGB(1, 2, 3));
    ASSERT_TRUE(canvas.dc.FillGradient(CRect(0, 0, 64, 64), c.from, c.to, c.vertical));
    // The sample point moves along the gradient's axis, y when vertical and x otherwise, while the
    // other coordinate stays at 10.
    const COLORREF first = c.vertical ? canvas.At(10, 0) : canvas.At(0, 10);
    const COLORREF last = c.vertical ? canvas.At(10, 63) : canvas.At(63, 10);
    const COLORREF middle = c.vertical ? canvas.At(10, 32) : canvas.At(32, 10);
    // Within a step of 1/64 of the way (and rounding) at each end; half-way in the middle.
    for (auto [got, want] : {std::pair{first, c.from}, std::pair{last, c.to}}) {
      // One of 64 steps across the full range of 255 is about 4 per channel, so a tolerance of 5
      // leaves one for rounding.
      EXPECT_TRUE(Near(GetRValue(got), GetRValue(want), 5) && Near(GetGValue(got), GetGValue(want), 5) &&
                  Near(GetBValue(got), GetBValue(want), 5))
          << std::hex << got << " vs " << want;
    }
    // In the first case red should be near (255 + 0) / 2 = 127 and blue stay at 255; in the second
    // red should be near 100 and blue stay at 0.
    EXPECT_TRUE(Near(GetRValue(middle), (GetRValue(c.from) + GetRValue(c.to)) / 2, 6)) << std::hex << middle;
    EXPECT_TRUE(Near(GetBValue(middle), (GetBValue(c.from) + GetBValue(c.to)) / 2, 6)) << std::hex << middle;
    // Across the gradient nothing changes.
    EXPECT_EQ(c.vertical ? canvas.At(0, 32) : canvas.At(32, 0), c.vertical ? canvas.At(63, 32) : canvas.At(32, 63));
  }
}

TEST(Drawing, TransparentBlitLeavesTheKeyColourOut) {
  const COLORREF magenta = RGB(255, 0, 255), red = RGB(255, 0, 0), green = RGB(0, 128, 0);
  Canvas source(8, 8, magenta);
  CRect inner(2, 2, 6, 6);
  source.dc.FillSolidRect(&inner, red);
  Canvas target(16, 16, green);
  // Copied at twice the size.
  ASSERT_TRUE(target.dc.TransparentBlt(0, 0, 16, 16, &source.dc, 0, 0, 8, 8, magenta));
  // Doubled in size, the red square from 2 to 6 covers 4 to 12 of the target. So 4 and 11 are its
  // first and last pixels, while 1 and 15 fall in the key-coloured border and keep the green.
  EXPECT_EQ(target.At(1, 1), green);
  EXPECT_EQ(target.At(15, 15), green);
  EXPECT_EQ(target.At(4, 4), red);
  EXPECT_EQ(target.At(11, 11), red);
}

TEST(Drawing, FramesEdgesAndRegionsTouchOnlyTheirPixels) {
  const COLORREF white = RGB(255, 255, 255), light = RGB(250, 250, 250), dark = RGB(10, 20, 30);
  Canvas canvas(20, 20, white);
  // The right and bottom of the rectangle are exclusive: its last column and row are 11, and (12,
  // 12) is already outside. Where a light and a dark edge meet, at (11, 2) and (2, 11), the dark
  // one wins.
  canvas.dc.Draw3dRect(CRect(2, 2, 12, 12), light, dark);
  struct Pixel {
    int x, y;
    COLORREF color;
  } frame[] = {{2, 2, light}, {10, 2, light}, {2, 10, light},  {11, 2, dark}, {11, 11, dark},
               {2, 11, dark}, {6, 6, white},  {12, 12, white}, {1, 1, white}};
  for (const Pixel& p : frame) EXPECT_EQ(canvas.At(p.x, p.y), p.color) << p.x << "," << p.y;

  // Clipped to an ellipse, a fill covers the centre and leaves the corners.
  Canvas clipped(20, 20, white);
  CRgn ellipse;
  ASSERT_TRUE(ellipse.Attach(::CreateEllipticRgn(0, 0, 20, 20)));
  // The answer is the kind of region now in force, not a plain success flag, so it is compared
  // with ERROR.
  EXPECT_NE(clipped.dc.SelectClipRgn(&ellipse), ERROR);
  CRect all(0, 0, 20, 20);
  clipped.dc.FillSolidRect(&all, dark);
  EXPECT_EQ(clipped.At(10, 10), dark);
  EXPECT_EQ(clipped.At(0, 0), white);
  EXPECT_EQ(clipped.At(19, 19), white);
  clipped.dc.SelectClipRgn(nullptr);

  // A polygon region filled with a brush.
  const POINT triangle[] = {{0, 0}, {16, 0}, {0, 16}};
  CRgn region;
  ASSERT_TRUE(region.CreatePolygonRgn(triangle, 3, ALTERNATE));
  Canvas filled(20, 20, white);
  CBrush brush(dark);
  ASSERT_TRUE(filled.dc.FillRgn(&region, &brush));
  // The slanted side runs where x + y = 16: (2, 2) sums to 4 and lies inside, (14, 14) sums to 28
  // and lies outside.
  EXPECT_EQ(filled.At(2, 2), dark);
  EXPECT_EQ(filled.At(14, 14), white);
}

TEST(Drawing, APaletteIsSelectedAndGivenBack) {
  // LOGPALETTE already contains one entry, so room for three more gives the four that
  // palNumEntries announces.
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 4;
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(9, 9, 9)};
  for (int i = 0; i < 4; ++i) {
    logical->palPalEntry[i] = {GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i]), 0};
  }
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(logical));

  Canvas canvas(4, 4, 0);
  const HGDIOBJ before = GetCurrentObject(canvas.dc, OBJ_PAL);
  // Were the palette selected already, the checks below could not tell a selection from none.
  ASSERT_NE(before, palette.m_hObject);
  {
    const ScopedPalette selected(canvas.dc, palette);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PAL), palette.m_hObject);
    {
      // Neither the start nor the end of a null selection may disturb the outer one, hence a check
      // inside this block and another behind it.
      const ScopedPalette nothing(canvas.dc, nullptr);
      EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PAL), palette.m_hObject);
    }
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PAL), palette.m_hObject);
  }
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PAL), before);
}

TEST(ImageLists, CountsFollowAddsAndRemovesAndImagesDrawWithTheirMask) {
  CImageList images;
  ASSERT_TRUE(images.Create(8, 8, ILC_COLOR32 | ILC_MASK, 1, 4));
  EXPECT_EQ(images.GetImageCount(), 0);
  EXPECT_EQ(images.GetIconSize(), CSize(8, 8));
  // Two 8x8 images from one 16x8 bitmap: blue with a magenta key in the first image's corner.
  Canvas strip(16, 8, RGB(0, 0, 255));
  CRect corner(0, 0, 2, 2);
  strip.dc.FillSolidRect(&corner, RGB(255, 0, 255));
  strip.dc.SelectObject(strip.previous);  // a bitmap is added while no DC holds it
  // Add answers with the index of the first new image. At a width of 8 the strip's 16 pixels make
  // two images, 0 and 1, so the icon added next gets index 2.
  EXPECT_EQ(images.Add(&strip.bitmap, RGB(255, 0, 255)), 0);
  // Puts the strip back as it was, with its bitmap in the DC and the DC's earlier bitmap in
  // previous.
  strip.previous = strip.dc.SelectObject(strip.bitmap.m_hObject);
  EXPECT_EQ(images.GetImageCount(), 2);
  const int icon = images.Add(LoadIconW(nullptr, reinterpret_cast<const WCHAR*>(IDI_APPLICATION)));
  EXPECT_EQ(icon, 2);
  EXPECT_EQ(images.GetImageCount(), 3);

  Canvas target(8, 8, RGB(0, 255, 0));
  ASSERT_TRUE(ImageList_Draw(images, 0, target.dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(target.At(0, 0), RGB(0, 255, 0)) << "the key colour is transparent";
  EXPECT_EQ(target.At(5, 5), RGB(0, 0, 255));

  EXPECT_TRUE(images.Remove(1));
  EXPECT_EQ(images.GetImageCount(), 2);

  // Moving hands the list over; the moved-from wrapper owns nothing.
  HIMAGELIST handle = images.m_hImageList;
  CImageList moved(std::move(images));
  EXPECT_EQ(moved.m_hImageList, handle);
  EXPECT_EQ(images.m_hImageList, nullptr);
  EXPECT_TRUE(moved.DeleteImageList());
  // The first call destroyed the list, so there is nothing left for this one to delete.
  EXPECT_FALSE(moved.DeleteImageList());
}

TEST(Themes, AMissingLibraryReadsAsNoThemeActive) {
  const ui::ThemeLibrary missing(L"no-such-uxtheme.dll");
  EXPECT_FALSE(missing.IsThemeActive());
}

TEST(MemoryDc, ABufferCopiesItsAreaOrTheClipBoxAndNothingElse) {
  for (bool empty : {true, false}) {
    Canvas canvas(60, 50, RGB(0, 0, 255));
    CRgn clip;
    ASSERT_TRUE(clip.CreateRectRgn(10, 10, 50, 40));
    canvas.dc.SelectClipRgn(&clip);
    {
      // An empty rectangle stands for the clip box, here from (10, 10) to (50, 40). The other run
      // copies only (20, 20) to (30, 30), so (12, 12) and (45, 35) turn red in the first run alone
      // and (25, 25) in both.
      CMemDC buffer(&canvas.dc, empty ? CRect() : CRect(20, 20, 30, 30));
      // The fill is larger than either copied area, so a pixel still blue afterwards shows where
      // the copy stopped.
      CRect all(0, 0, 60, 50);
      buffer.FillSolidRect(&all, RGB(255, 0, 0));
      EXPECT_EQ(canvas.At(25, 25), RGB(0, 0, 255)) << "nothing reaches the target before the buffer ends";
    }
    canvas.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(canvas.At(25, 25), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(12, 12), empty ? RGB(255, 0, 0) : RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(45, 35), empty ? RGB(255, 0, 0) : RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(55, 45), RGB(0, 0, 255));
  }
}

TEST(MemoryDc, HoldingABitmapDrawsIntoItAndLetsItGo) {
  Canvas canvas(8, 8, RGB(0, 0, 0));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&canvas.dc, 4, 4));
  {
    CMemDC memory(canvas.dc, bitmap);
    ASSERT_TRUE(memory.HoldsBitmap());
    EXPECT_EQ(GetCurrentObject(memory, OBJ_BITMAP), bitmap.m_hObject);
    CRect all(0, 0, 4, 4);
    memory.FillSolidRect(&all, RGB(0, 255, 0));
    // The 4x4 bitmap lands on 2 to 5 in both directions, which makes (3, 3) green and leaves (1,
    // 1) black.
    canvas.dc.BitBlt(2, 2, 4, 4, &memory, 0, 0, SRCCOPY);
  }
  EXPECT_EQ(canvas.At(3, 3), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 0));
  // Selected nowhere any more, so it goes into another DC.
  CMemDC again(canvas.dc, bitmap);
  EXPECT_TRUE(again.HoldsBitmap());
  CMemDC without(canvas.dc, nullptr);
  EXPECT_FALSE(without.HoldsBitmap());
}

TEST(ScopedSelection, PutsBackWhatWasSelectedAndSelectsNothingForNull) {
  Canvas canvas(4, 4, RGB(0, 0, 0));
  const HGDIOBJ pen = GetCurrentObject(canvas.dc, OBJ_PEN), brush = GetCurrentObject(canvas.dc, OBJ_BRUSH);
  {
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    // Destructors run in reverse order: the pen's selection ends first, then the brush's, and red
    // itself goes last, when the DC no longer holds it.
    ScopedSelection no_brush(canvas.dc, GetStockObject(NULL_BRUSH)), selected(canvas.dc, red);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), red.m_hObject);
    {
      ScopedSelection nothing(canvas.dc, nullptr);
      EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), red.m_hObject);
    }
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), red.m_hObject);
    // LineTo leaves out its end point, so the line covers x from 0 to 3, the whole of row 1.
    canvas.dc.MoveTo(0, 1);
    canvas.dc.LineTo(4, 1);
    EXPECT_EQ(canvas.At(2, 1), RGB(255, 0, 0));
  }
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
}

TEST(ScopedSavedDC, GivesBackSelectionsColoursModesAndClippingAtItsEnd) {
  Canvas canvas(8, 8, RGB(0, 0, 0));
  const HGDIOBJ font = GetCurrentObject(canvas.dc, OBJ_FONT);
  const COLORREF text = GetTextColor(canvas.dc);
  const int mode = GetBkMode(canvas.dc);
  // Declared outside the block so that the font outlives its selection, which ends when the saved
  // state is restored.
  CFont face;
  LOGFONTW look{};
  look.lfHeight = -9;
  ASSERT_TRUE(face.CreateFontIndirect(&look));
  {
    const ScopedSavedDC saved(canvas.dc);
    canvas.dc.SelectObject(&face);
    canvas.dc.SetTextColor(RGB(1, 2, 3));
    // Picks whichever mode the canvas does not have, so the comparison at the end cannot pass just
    // because nothing changed.
    canvas.dc.SetBkMode(mode == TRANSPARENT ? OPAQUE : TRANSPARENT);
    CRgn corner;
    ASSERT_TRUE(corner.CreateRectRgn(0, 0, 2, 2));
    // GDI clips with its own copy of the region, so corner may be destroyed before saved restores
    // the DC.
    canvas.dc.SelectClipRgn(&corner);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), face.m_hObject);
    // The clip lets through only 0 and 1 in both directions, so (5, 5) stays black here and turns
    // white when the same fill is repeated after the block.
    canvas.Fill(RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 0));
  }
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), font);
  EXPECT_EQ(GetTextColor(canvas.dc), text);
  EXPECT_EQ(GetBkMode(canvas.dc), mode);
  canvas.Fill(RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255));
}

}  // namespace
