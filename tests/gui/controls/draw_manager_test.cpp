// The drawing manager on real device contexts under Wine: blends, backgrounds and textures, effect bitmaps, icons,
// strip cells, shadows, frames and lines; and every drawing gives back the GDI objects it makes.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/support/canvas.h"
#include "tests/gui/controls/gdi_count.h"
#include "torvane/controls/html_text/draw_manager.h"

#include <functional>
#include <vector>

namespace {

using gui_test::Canvas;

// A 32-bit section bitmap (not selected anywhere) of width x height filled by pixel(x, y) -> 0xAARRGGBB.
HBITMAP MakeBitmap(int width, int height, const std::function<std::uint32_t(int, int)>& pixel) {
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, so row 0 is first in memory. Rows of 32-bit
  // pixels need no padding, which is why pixel (x, y) can be written at p[y * width + x].
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* p = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p[y * width + x] = pixel(x, y);
  return bitmap;
}

// A 16 x 16 icon: a red square of 8 x 8 at (4, 4), transparent elsewhere.
HICON MakeIcon() {
  // The colours carry a zero top byte throughout, so the shape has to come from the mask and not
  // from alpha.
  HBITMAP colour = MakeBitmap(16, 16, [](int x, int y) {
    return x >= 4 && x < 12 && y >= 4 && y < 12 ? 0xFF0000u : 0u;
  });
  std::vector<WORD> rows(16);
  // In the middle rows 0xF00F has its top four and bottom four bits set, which leaves columns 4 to
  // 11 opaque. The other rows are transparent throughout.
  for (int y = 0; y < 16; ++y) rows[y] = y >= 4 && y < 12 ? 0xF00F : 0xFFFF;  // 1 = transparent, MSB first
  // CreateBitmap takes the leftmost eight pixels from the first byte in memory, but a
  // little-endian WORD stores its low byte first. Swapped, 0xF00F becomes 0x0FF0 and lies in
  // memory as F0 0F.
  for (WORD& row : rows) row = static_cast<WORD>((row >> 8) | (row << 8));
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, rows.data());
  ICONINFO info{TRUE, 8, 8, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are still this function's to delete. The
  // caller owns the icon and must destroy it.
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

TEST(DrawManager, BlendByPercent) {
  // At 50 percent each channel is the mean of source and target: (200 + 0) / 2 = 100, (100 + 20) /
  // 2 = 60, (50 + 40) / 2 = 45. 150 percent must give the same result as 100.
  struct Case {
    int percent;
    COLORREF want;
  } cases[] = {{100, RGB(200, 100, 50)}, {150, RGB(200, 100, 50)}, {0, RGB(0, 20, 40)}, {50, RGB(100, 60, 45)}};
  for (const Case& c : cases) {
    Canvas source(8, 8, RGB(200, 100, 50)), target(20, 20, RGB(0, 20, 40));
    CPPDrawManager::BlendBitmapPercent(source.dc, target.dc, 4, 4, 8, 8, c.percent);
    EXPECT_EQ(target.At(5, 5), c.want) << c.percent;
    EXPECT_EQ(target.At(3, 3), RGB(0, 20, 40)) << "outside the area";
  }
}

TEST(DrawManager, BackgroundsAndGradientBands) {
  CPPDrawManager manager;
  // Kinds that are neither a gradient nor a texture, negative ones included, fall back to a plain
  // fill in the first colour. The probe is the last pixel of the rectangle, so a fill that stops
  // short shows.
  for (int kind : {0, 16, 99, -1}) {
    Canvas canvas(10, 10, RGB(1, 2, 3));
    manager.FillBackground(canvas.dc, RECT{0, 0, 10, 10}, kind, RGB(10, 20, 30), RGB(0, 0, 0), RGB(255, 0, 0), 5, 0);
    EXPECT_EQ(canvas.At(9, 9), RGB(10, 20, 30)) << kind;
  }
  // 32 pixels wide from black to white: the odd bands paint one pixel each.
  Canvas canvas(32, 4, RGB(1, 2, 3));
  manager.FillBackground(canvas.dc, RECT{0, 0, 32, 4}, 1, RGB(0, 0, 0), 0, RGB(255, 255, 255), 0, 0);
  // The expected greys fit 64 bands with truncated steps: 255 * 1 / 64 gives 3 and 255 * 63 / 64
  // gives 251. The far end therefore stops just short of white.
  EXPECT_EQ(canvas.At(0, 0), RGB(3, 3, 3)) << "band 1";
  EXPECT_EQ(canvas.At(31, 3), RGB(251, 251, 251)) << "band 63";
  // Kind 3: begin to end in the left half, back to begin in the right.
  Canvas halves(64, 2, RGB(1, 2, 3));
  // The gradient begins at the first colour and ends at the third. The checks are loose limits
  // near both edges and just left of the middle, so they fix the direction of each half and not
  // its exact steps.
  manager.FillBackground(halves.dc, RECT{0, 0, 64, 2}, 3, RGB(0, 0, 0), 0, RGB(0, 0, 255), 0, 0);
  EXPECT_LT(GetBValue(halves.At(0, 0)), 10);
  EXPECT_GT(GetBValue(halves.At(31, 0)), 240);
  EXPECT_LT(GetBValue(halves.At(63, 0)), 10);
}

TEST(DrawManager, TexturesPaintTheirAreaAtEverySize) {
  CPPDrawManager manager;
  Canvas canvas(64, 48, RGB(1, 2, 3));
  for (int kind = 7; kind <= 15; ++kind) {
    // The odd sizes tried at the end of the previous round start at (2, 2) and paint over (4, 4),
    // so without this fill the outside check would fail from the second kind on.
    canvas.Fill(RGB(1, 2, 3));
    manager.FillBackground(canvas.dc, RECT{8, 8, 40, 40}, kind, RGB(200, 200, 255), RGB(100, 100, 100),
                           RGB(0, 0, 60), 5, 0);
    // Only a change from the canvas colour is asked for; the pattern itself is not compared.
    EXPECT_NE(canvas.At(20, 20), RGB(1, 2, 3)) << kind;
    EXPECT_EQ(canvas.At(4, 4), RGB(1, 2, 3)) << kind << " outside";
    EXPECT_EQ(canvas.At(45, 45), RGB(1, 2, 3)) << kind << " outside";
    // Empty, one-pixel, very long and inverted rectangles, the last with its right edge left of
    // its left edge. Nothing is compared here: the loop passes when each call returns.
    for (auto [w, h] : {std::pair{0, 0}, {1, 1}, {3, 1}, {5, 9}, {6, 2}, {32767, 1}, {1, 32767}, {-5, 4}}) {
      manager.FillBackground(canvas.dc, RECT{2, 2, 2 + w, 2 + h}, kind, RGB(255, 0, 0), RGB(0, 255, 0),
                             RGB(0, 0, 255), 200, 30);
    }
  }
}

TEST(DrawManager, APictureTooLargeToMakeDrawsNothing) {
  CPPDrawManager manager;
  Canvas canvas(16, 16, RGB(1, 2, 3));
  // The picture would have 900 million pixels. When it can't be made the target must stay as it
  // was, with no partial or plain fill in its place.
  manager.FillBackground(canvas.dc, RECT{0, 0, 30000, 30000}, 15, 0xFF, 0xFF00, 0xFF0000, 5, 0);
  EXPECT_EQ(canvas.At(5, 5), RGB(1, 2, 3));
  CCeXDib picture;
  EXPECT_EQ(picture.CreateIndexed(30000, 30000), nullptr);
  EXPECT_EQ(picture.Pixels(), nullptr);
  picture.DrawAt(canvas.dc, 0, 0);  // without a block: nothing
  // The same object is used again after the failed attempt, so a failure must leave it fit for a
  // new picture. Its rows are padded to whole groups of four bytes, which gives a stride of 4 for
  // 3 pixels.
  EXPECT_NE(picture.CreateIndexed(3, 2), nullptr);
  EXPECT_EQ(picture.Stride(), 4u);
}

TEST(DrawManager, MaskColourIsTransparentUnlessThePixelCarriesAlpha) {
  CPPDrawManager manager;
  // No pixel has anything in its top byte, so the bitmap counts as one without alpha and the mask
  // colour decides what is transparent: the two left columns.
  HBITMAP plain = MakeBitmap(4, 4, [](int x, int) { return x < 2 ? 0xFF00FFu : 0x0000FFu; });
  Canvas canvas(10, 10, RGB(0, 128, 0));
  manager.DrawBitmapWithEffects(canvas.dc, 0, 0, 4, 4, plain, true, RGB(255, 0, 255), 0, false, 0, 0, 0, 0, 0);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 128, 0)) << "magenta shows the background";
  EXPECT_EQ(canvas.At(3, 3), RGB(0, 0, 255));
  EXPECT_FALSE(manager.AlphaSeen());

  // Grey effect, drawn at the shadow offset when no shadow flag is set.
  canvas.Fill(RGB(0, 128, 0));
  manager.DrawBitmapWithEffects(canvas.dc, 0, 0, 4, 4, plain, true, RGB(255, 0, 255), draw::kEffectGray, true, 5,
                                5, 0, 0, 0);
  EXPECT_EQ(canvas.At(3, 3), RGB(0, 128, 0)) << "nothing at the original place";
  // Pixel (3, 3) moved by the offset of 5 lands on (8, 8). The value fits the usual luminance
  // weight of blue, 255 * 0.114 = 29.
  EXPECT_EQ(canvas.At(8, 8), RGB(29, 29, 29)) << "grey of blue";
  DeleteObject(plain);

  // Both pixels have the mask colour and differ only in alpha. The left one tells the rules apart,
  // as masking alone would drop it; the right one stays black under either rule.
  HBITMAP alpha = MakeBitmap(2, 1, [](int x, int) { return x == 0 ? 0xFFFF00FFu : 0x00FF00FFu; });
  canvas.Fill(RGB(0, 0, 0));
  manager.DrawBitmapWithEffects(canvas.dc, 0, 0, 2, 1, alpha, true, RGB(255, 0, 255), 0, false, 0, 0, 0, 0, 0);
  // The same manager answered false after the plain bitmap, so the answer follows what has been
  // drawn since.
  EXPECT_TRUE(manager.AlphaSeen());
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 255)) << "opaque alpha pixel drawn although it is the mask colour";
  EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 0)) << "alpha 0 leaves the background";
  DeleteObject(alpha);
}

TEST(DrawManager, HardShadowDarkensBesideThePicture) {
  CPPDrawManager manager;
  HBITMAP square = MakeBitmap(4, 4, [](int, int) { return 0xFFFFFFu; });
  Canvas canvas(12, 12, RGB(200, 200, 200));
  // The picture covers 0 to 3 and its shadow, moved by 2, covers 2 to 5 in both directions. So (5,
  // 5) can be dark only through the shadow, and (9, 9) is beyond both.
  manager.DrawBitmapWithEffects(canvas.dc, 0, 0, 4, 4, square, false, 0, draw::kEffectHardShadow, true, 2, 2, 0, 0,
                                RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 0)) << "shadow under the offset part";
  EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 255)) << "the picture on top";
  EXPECT_EQ(canvas.At(9, 9), RGB(200, 200, 200));
  canvas.Fill(RGB(200, 200, 200));
  // The 4 x 4 square is stretched to 8 x 8 and ends at 7, so (9, 9) shows shadow alone. Its exact
  // shade depends on the blur, hence the check for something between the shadow's black and the
  // background's 200.
  manager.DrawBitmapWithEffects(canvas.dc, 0, 0, 8, 8, square, false, 0, draw::kEffectSoftShadow, true, 3, 3, 3, 3,
                                RGB(0, 0, 0));
  const int soft = GetRValue(canvas.At(9, 9));
  EXPECT_GT(soft, 0) << "the soft edge is lighter than the core";
  EXPECT_LT(soft, 200);
  DeleteObject(square);
}

TEST(DrawManager, IconsStretchAndKeepTheirShape) {
  CPPDrawManager manager;
  HICON icon = MakeIcon();
  SIZE size{};
  ASSERT_TRUE(CPPDrawManager::IconSize(icon, &size));
  EXPECT_EQ(size.cx, 16);
  EXPECT_EQ(size.cy, 16);
  Canvas canvas(40, 40, RGB(0, 128, 0));
  // Drawn at twice its size, the red square moves from 4..11 to 8..23, which puts (16, 16) inside
  // it and (2, 2) in the transparent border.
  manager.DrawIconWithEffects(canvas.dc, 0, 0, 32, 32, icon, 0, false, 0, 0, 0, 0, 0);
  EXPECT_EQ(canvas.At(16, 16), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(2, 2), RGB(0, 128, 0)) << "transparent corner";
  canvas.Fill(RGB(0, 128, 0));
  manager.DrawIconWithEffects(canvas.dc, 0, 0, 16, 16, icon, draw::kEffectSingleColour, false, 0, 0, 0, 0,
                              RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(8, 8), RGB(0, 0, 255)) << "the mask's shape in the colour";
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 128, 0));
  EXPECT_FALSE(CPPDrawManager::IconSize(nullptr, &size));
  DestroyIcon(icon);
}

TEST(DrawManager, StripCells) {
  CPPDrawManager manager;
  // Three cells of 2 x 2 in a row: red, green, blue.
  HBITMAP strip = MakeBitmap(6, 2, [](int x, int) { return x < 2 ? 0xFF0000u : x < 4 ? 0x00FF00u : 0x0000FFu; });
  Canvas canvas(4, 4, RGB(9, 9, 9));
  // Cell 2 begins at x = 2 * 2 = 4, the first blue column of the strip.
  manager.DrawStripCell(canvas.dc, 0, 0, 2, 2, strip, 2, 2, 2, false, 0, 0, false, 0, 0, 0, 0, 0);
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 255));
  canvas.Fill(RGB(9, 9, 9));
  // The strip holds 6 / 2 = 3 cells, so 3 is the first index past the end. All the bad calls share
  // one fresh canvas, and a single check after them catches a stray drawing from any of them.
  for (int index : {3, -1, 100})
    manager.DrawStripCell(canvas.dc, 0, 0, 2, 2, strip, index, 2, 2, false, 0, 0, false, 0, 0, 0, 0, 0);
  manager.DrawStripCell(canvas.dc, 0, 0, 2, 2, strip, 0, 0, 2, false, 0, 0, false, 0, 0, 0, 0, 0);
  EXPECT_EQ(canvas.At(1, 1), RGB(9, 9, 9)) << "past the last cell or a zero cell size draws nothing";
  DeleteObject(strip);
}

TEST(DrawManager, FramesAndLines) {
  Canvas canvas(20, 20, RGB(255, 255, 255));
  // The far coordinates belong to the frame: the right edge is painted at x = 19 itself. With a
  // width of 1 the inner frame lies 2 pixels in, at 2 and 19 - 2 = 17.
  CPPDrawManager::DrawFrameRect(canvas.dc, 0, 0, 19, 19, RGB(255, 0, 0), RGB(0, 0, 255), 6, 1);
  EXPECT_EQ(canvas.At(0, 10), RGB(255, 0, 0)) << "left edge";
  EXPECT_EQ(canvas.At(19, 10), RGB(0, 0, 255)) << "right edge";
  EXPECT_EQ(canvas.At(2, 10), RGB(255, 0, 0)) << "second frame two widths in";
  EXPECT_EQ(canvas.At(17, 10), RGB(0, 0, 255));
  canvas.Fill(RGB(255, 255, 255));
  CPPDrawManager::DrawStyledLine(canvas.dc, 0, 5, 19, 5, RGB(0, 0, 0), 6, 1);
  EXPECT_EQ(canvas.At(10, 5), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(10, 7), RGB(0, 0, 0)) << "a horizontal double line's second line lies below";
  canvas.Fill(RGB(255, 255, 255));
  CPPDrawManager::DrawStyledLine(canvas.dc, 0, 5, 19, 5, RGB(0, 0, 0), 0, 0);
  CPPDrawManager::DrawFrameRect(canvas.dc, 0, 0, 19, 19, RGB(0, 0, 0), RGB(0, 0, 0), 0, -1);
  EXPECT_EQ(canvas.At(10, 5), RGB(255, 255, 255)) << "no width, no line";
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));

  Canvas tile(3, 3, RGB(7, 8, 9));
  // Tiles start at 2, 5, 8 and 11, and the area ends before 12, so the last tile in each direction
  // keeps one pixel of its three.
  CPPDrawManager::TileBitmap(canvas.dc, 2, 2, 10, 10, tile.dc, 0, 0, 3, 3);
  EXPECT_EQ(canvas.At(11, 11), RGB(7, 8, 9));
  EXPECT_EQ(canvas.At(12, 12), RGB(255, 255, 255)) << "the last tiles are clipped to the area";
  CPPDrawManager::TileBitmap(canvas.dc, 0, 0, 10, 10, tile.dc, 0, 0, 0, 3);  // returns: no tile width
}

// 1,000 draws of every operation leave the GDI handle table where it was.
TEST(DrawManager, DrawingGivesBackEveryGdiObject) {
  CPPDrawManager manager;
  HBITMAP bitmap = MakeBitmap(8, 8, [](int x, int y) { return (x + y) % 3 ? 0xFF00FFu : 0x204080u; });
  HBITMAP alpha = MakeBitmap(8, 8, [](int x, int) { return x % 2 ? 0x80FFFFFFu : 0u; });
  HICON icon = MakeIcon();
  Canvas canvas(40, 40, RGB(1, 2, 3)), source(16, 16, RGB(5, 5, 5));
  // The operations hold the bitmaps, the icon and the canvases by reference, so these must outlive
  // the loop below. Where a call returns a new icon or bitmap, the operation itself destroys it,
  // because the caller owns it.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"blend percent", [&] { CPPDrawManager::BlendBitmapPercent(source.dc, canvas.dc, 1, 1, 8, 8, 40); }},
      {"blend alpha", [&] { CPPDrawManager::BlendBitmapAlpha(source.dc, canvas.dc, 1, 1, 8, 8); }},
      {"gradient", [&] { manager.FillBackground(canvas.dc, RECT{0, 0, 40, 40}, 5, 0xFF, 0xFF00, 0xFF0000, 0, 0); }},
      {"texture", [&] { manager.FillBackground(canvas.dc, RECT{0, 0, 20, 20}, 15, 0xFF, 0xFF00, 0xFF0000, 5, 9); }},
      {"bitmap", [&] {
         manager.DrawBitmapWithEffects(canvas.dc, 0, 0, 12, 12, bitmap, true, 0xFF00FF, 0x0201, true, 2, 2, 3, 3, 0);
       }},
      {"alpha bitmap",
       [&] { manager.DrawBitmapWithEffects(canvas.dc, 0, 0, 8, 8, alpha, true, 0, 0x0100, true, 1, 1, 0, 0, 0); }},
      {"icon", [&] { manager.DrawIconWithEffects(canvas.dc, 0, 0, 24, 24, icon, 0x0208, true, 2, 2, 3, 3, 0xFF); }},
      {"icon own size", [&] { manager.DrawIconWithEffects(canvas.dc, 0, 0, 16, 16, icon, 0, false, 0, 0, 0, 0, 0); }},
      {"stretch icon", [&] { DestroyIcon(CPPDrawManager::StretchIconTo(icon, 20, 20)); }},
      {"strip", [&] {
         manager.DrawStripCell(canvas.dc, 0, 0, 4, 4, bitmap, 3, 4, 4, true, 0xFF00FF, 1, false, 0, 0, 0, 0, 0);
       }},
      {"effect bitmap", [&] { DeleteObject(manager.MakeEffectBitmap(bitmap, 8, 8, 0x8008, true, 0, 0)); }},
      {"soft shadow", [&] { CPPDrawManager::DrawSoftShadow(canvas.dc, 0, 0, 8, 8, bitmap, true, 2, 2); }},
      {"tiles", [&] { CPPDrawManager::TileBitmap(canvas.dc, 0, 0, 30, 30, source.dc, 0, 0, 7, 7); }},
      {"frame", [&] { CPPDrawManager::DrawFrameRect(canvas.dc, 0, 0, 30, 30, 0xFF, 0xFF00, 6, 2); }},
      {"line", [&] { CPPDrawManager::DrawStyledLine(canvas.dc, 0, 0, 30, 30, 0xFF, 3, 1); }},
  };
  for (const auto& [name, draw_once] : operations) {
    // One draw comes before the first reading, so that objects made once and then kept are not
    // counted as lost. After that, a single object lost per draw would add up to a thousand.
    draw_once();
    const long before = gui_test::GdiHandleHighWater();
    for (int i = 0; i < 1000; ++i) draw_once();
    EXPECT_LE(gui_test::GdiHandleHighWater(), before) << name;
  }
  DestroyIcon(icon);
  DeleteObject(alpha);
  DeleteObject(bitmap);
}

}  // namespace

namespace {

// The measure itself: objects kept alive push the high-water mark up.
TEST(GdiHandleHighWater, RisesWhileObjectsAreKept) {
  const long before = gui_test::GdiHandleHighWater();
  // Two readings in a row must agree; if measuring used up handles itself, the comparisons in the
  // test above would mean nothing.
  EXPECT_EQ(gui_test::GdiHandleHighWater(), before);
  std::vector<HGDIOBJ> kept;
  for (int i = 0; i < 50; ++i) kept.push_back(CreatePen(PS_SOLID, 1, RGB(i, 0, 0)));
  EXPECT_GT(gui_test::GdiHandleHighWater(), before);
  for (HGDIOBJ object : kept) DeleteObject(object);
}

}  // namespace
