/*
 * Checks the pixel arithmetic behind the drawing controls: colour maths, picture effects, gradient
 * bands, texture palettes, the textures themselves and the box blur. The colour and effect tests
 * walk tables of inputs and expected values worked out by hand. The texture tests render into
 * plain byte buffers, where a stray write, a difference between two runs or two kinds that look
 * alike can be seen by comparing bytes. Random grain comes from a TextureRandom passed in by the
 * caller, so a fixed seed makes a picture repeatable.
 */
#include "torvane/controls/logic/draw_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace draw {
namespace {

// Pixels hold red in bits 16 to 23 and colour values hold it in the lowest byte, so 0x00332211
// turns into 0x112233. A factor outside the working range returns the input whole, top byte
// included, while a computed result has the top byte cleared: 0x80FF8040 darkened by 0.5 is
// 0x007F4020. Fractions are cut, not rounded: 255 x 0.5 = 127.5 becomes 0x7F, and a quarter of 255
// in the mix becomes 63, 0x3F.
TEST(DrawPixels, ColourFunctions) {
  struct Case {
    const char* name;
    Pixel got, want;
  } cases[] = {
      {"grey of pure red", GrayOf(0xFF0000), 0x4C4C4C},
      {"grey of pure green", GrayOf(0x00FF00), 0x959595},
      {"grey of pure blue", GrayOf(0x0000FF), 0x1D1D1D},
      {"grey drops alpha", GrayOf(0x7F102030), GrayOf(0x102030)},
      {"invert", InvertOf(0xFF102030), 0xEFDFCF},
      {"darker by half", DarkenBy(0x80FF8040, 0.5), 0x007F4020},
      {"darker by 1 is untouched", DarkenBy(0x80FF8040, 1.0), 0x80FF8040},
      {"darker by more is untouched", DarkenBy(0x12345678, 3.0), 0x12345678},
      {"lighter by a quarter", LightenBy(0x00804020, 0.25), 0xA05028},
      {"lighter saturates", LightenBy(0xF0F0F0, 1.0), 0xFFFFFF},
      {"lighter by more than 1 is untouched", LightenBy(0xAA804020, 1.5), 0xAA804020},
      {"mix a quarter of the source", MixColors(0x000000, 0xFF80FF, 0.25, 0.75), 0x3F203F},
      {"mix keeps destination at 0", MixColors(0x123456, 0xFFFFFF, 0.0, 1.0), 0x123456},
      {"mix copies source at 1", MixColors(0x123456, 0xABCDEF, 1.0, 0.0), 0xABCDEF},
      {"colour value to pixel", PixelOf(0x00332211), 0x112233},
      {"pixel to colour value", ColourOf(0xFF112233), 0x332211},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name << std::hex << " got " << c.got;
}

// The mask test compares the whole value, so 0x40FF00FF differs from the mask 0xFF00FF and is
// drawn. With kEffectMask, masked pixels take the fill and opaque ones its inverse: fill 0xFF0000
// gives 0x00FFFF. Grey and darker combine: pure red has grey 0x4C = 76, and three quarters of that
// is 57, 0x39.
TEST(DrawPixels, EffectPixels) {
  const Pixel mask = 0xFF00FF;
  struct Case {
    const char* name;
    Pixel in;
    unsigned flags;
    bool use_mask;
    Pixel fill;
    Pixel want;
    // Expected value of the out flag, which tells the caller that the pixel carries a nonzero top
    // byte.
    bool alpha;
  } cases[] = {
      {"plain", 0x123456, 0, true, 0, 0x123456, false},
      {"mask colour is transparent", 0xFF00FF, 0, true, 0, 0x000000, false},
      {"mask colour with alpha is drawn", 0x40FF00FF, 0, true, 0, 0x40FF00FF, true},
      {"mask off keeps the colour", 0xFF00FF, 0, false, 0, 0xFF00FF, false},
      {"masked pixel of a mask turns white", 0xFF00FF, kEffectMask, true, 0xFFFFFF, 0xFFFFFF, false},
      {"opaque pixel of a mask turns black", 0x123456, kEffectMask, true, 0xFFFFFF, 0x000000, false},
      {"shadow source: the colour where opaque", 0x123456, kEffectMask, true, 0xFF0000, 0x00FFFF, false},
      {"grey then darker", 0xFF0000, kEffectGray | kEffectDarker, true, 0, 0x393939, false},
      {"single colour", 0x123456, kEffectSingleColour, true, 0xABCDEF, 0xABCDEF, false},
      {"lighter", 0x804020, kEffectLighter, true, 0, 0xA05028, false},
  };
  for (const Case& c : cases) {
    // Starts false for each row, so a true left by an earlier row cannot pass for this row's
    // result.
    bool alpha = false;
    EXPECT_EQ(EffectPixel(c.in, c.flags, c.use_mask, mask, c.fill, &alpha), c.want) << c.name;
    EXPECT_EQ(alpha, c.alpha) << c.name;
  }
}

TEST(DrawPixels, GradientBands) {
  // 32 pixels over 64 bands: even bands are empty, odd ones one pixel wide, together covering the side once.
  std::vector<int> covered(32, 0);
  // With 32 pixels over 64 bands an edge lies at band / 2 cut down: band 1 spans offsets 0 to 1,
  // band 2 spans 1 to 1, band 63 spans 31 to 32.
  for (int band = 0; band < kGradientBands; ++band) {
    int begin = 0, end = 0;
    BandSpan(10, 32, band, &begin, &end);
    if (band % 2 == 0) {
      EXPECT_LE(end - begin, 0) << band;
    } else {
      EXPECT_EQ(end - begin, 1) << band;
    }
    // The side begins at 10, so subtracting 10 gives the index into covered. An empty span leaves
    // the counts alone.
    for (int x = begin; x < end; ++x) ++covered[x - 10];
  }
  // A gap would leave a 0 and an overlap a 2, so 32 ones prove that the bands join exactly.
  EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), 32);

  EXPECT_EQ(BandColour(0x000000, 0xFFFFFF, 0), 0x000000u);
  EXPECT_EQ(BandColour(0x000000, 0x40FF80, 32), 0x207F40u);
  // The weight is band / 64, so band 63 gives 0x40 x 63 / 64 = 63 = 0x3F, and 0xFF comes to 251 =
  // 0xFB.
  EXPECT_EQ(BandColour(0x000000, 0x40FF80, 63), 0x3FFB7Eu) << "the last band never reaches the end colour";
  int begin = 0, end = 0;
  // 100000 / 64 is 1562.5. A band width cut to 1562 before multiplying would end at 99968 and
  // leave a strip unpainted.
  BandSpan(0, 100000, 63, &begin, &end);
  EXPECT_EQ(end, 100000);
}

// The arguments are colour values with red lowest, but the entries have blue lowest, so a missing
// swap would exchange red and blue. Entry 64 lies halfway between end and middle: green and blue
// are 127 each, 0x7F. The upper half reaches the full begin colour at entry 255.
TEST(DrawPixels, TexturePaletteRunsFromEndOverMiddleToBegin) {
  std::uint32_t palette[256];
  const Colour begin = 0x0000FF, middle = 0x00FF00, end = 0xFF0000;  // red, green, blue as colour values
  TexturePalette(begin, middle, end, 0, palette);
  EXPECT_EQ(palette[0], 0x0000FFu) << "the end colour (blue) in RGBQUAD order";
  EXPECT_EQ(palette[255], 0xFF0000u) << "the begin colour (red)";
  EXPECT_EQ(palette[128], 0x01FD00u) << "(127 x middle + begin) / 128";
  EXPECT_EQ(palette[64], 0x007F7Fu);

  // A tint of 100 replaces the whole ramp with the begin colour.
  TexturePalette(begin, middle, end, 100, palette);
  EXPECT_TRUE(std::all_of(palette, palette + 256, [](std::uint32_t e) { return e == 0xFF0000u; }));
  TexturePalette(begin, middle, end, 250, palette);
  EXPECT_EQ(palette[0], 0xFF0000u) << "a tint above 100 counts as 100";
  std::uint32_t one[1] = {0x000000};
  // Half of red 200 (0xC8) over black is 100 = 0x64, which lands in the entry's red byte.
  TintPalette(one, 1, 0x0000C8, 50);
  EXPECT_EQ(one[0], 0x640000u);
}

// Every texture at awkward sizes: nothing is written outside the picture's pixels (guard bytes before and after the
// rows and the padding at the end of each row stay), and nothing divides by zero.
TEST(DrawPixels, TexturesStayInsideThePictureAtEverySize) {
  // Covers zero sides, sides of one pixel, rows with padding, and sides at and beyond 32767, the
  // signed 16-bit limit.
  const std::pair<int, int> sizes[] = {{0, 0}, {0, 5},  {5, 0},  {1, 1},    {2, 1},     {3, 1},    {1, 3},
                                       {5, 1}, {5, 9},  {6, 1},  {6, 2},    {7, 3},     {31, 17},  {64, 64},
                                       {1, 40}, {32767, 1}, {1, 32767}, {40000, 1}, {1, 40000}, {300, 200}};
  const int noises[] = {0, 5, 127, 200, 0x1FF};
  constexpr std::size_t kGuard = 64;
  constexpr std::uint8_t kFill = 0xA5;
  for (int kind = kFirstTexture; kind <= kLastTexture; ++kind) {
    for (auto [w, h] : sizes) {
      for (int noise : noises) {
        const std::size_t stride = IndexedStride(w);
        // Layout: guard, h rows of stride bytes, guard. A picture without rows leaves just the two
        // guards, 128 bytes, which must stay untouched.
        std::vector<std::uint8_t> block(2 * kGuard + stride * static_cast<std::size_t>(h), kFill);
        // A fresh generator with the same seed makes each combination independent of the ones
        // before it, so a failure can be reproduced alone.
        TextureRandom random(7);
        ASSERT_TRUE(RenderTexture(kind, w, h, noise, block.data() + kGuard, stride, random));
        bool intact = std::all_of(block.begin(), block.begin() + kGuard, [](auto b) { return b == kFill; }) &&
                      std::all_of(block.end() - kGuard, block.end(), [](auto b) { return b == kFill; });
        // Row r has its padding from kGuard + r * stride + w up to the start of the next row.
        for (int r = 0; r < h && intact; ++r)
          for (std::size_t pad = static_cast<std::size_t>(w); pad < stride; ++pad)
            intact = intact && block[kGuard + r * stride + pad] == kFill;
        ASSERT_TRUE(intact) << "kind " << kind << " size " << w << "x" << h << " noise " << noise;
      }
    }
  }
}

TEST(DrawPixels, TexturesAreRepeatableAndKindsDiffer) {
  const int w = 40, h = 30;
  const std::size_t stride = IndexedStride(w);
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int kind = kFirstTexture; kind <= kLastTexture; ++kind) {
    std::vector<std::uint8_t> a(stride * h), b(stride * h);
    // Two generators with equal seeds: a shared one would have moved on by the second picture and
    // could give other grain.
    TextureRandom ra(3), rb(3);
    RenderTexture(kind, w, h, 5, a.data(), stride, ra);
    RenderTexture(kind, w, h, 5, b.data(), stride, rb);
    EXPECT_EQ(a, b) << kind;
    pictures.push_back(a);
  }
  // Pictures are stored from index 0, so adding 7 turns an index back into the kind for the
  // message.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_NE(pictures[i], pictures[j]) << i + 7 << " " << j + 7;
  std::vector<std::uint8_t> dummy(4);
  TextureRandom random;
  // Kinds 6 and 16 lie just outside the accepted range and must be refused, not drawn as a
  // neighbour.
  EXPECT_FALSE(RenderTexture(6, 1, 1, 0, dummy.data(), 4, random));
  EXPECT_FALSE(RenderTexture(16, 1, 1, 0, dummy.data(), 4, random));
}

TEST(DrawPixels, VerticalShadeRunsFromNearWhiteAtTheLeftToTheGrainAtTheRight) {
  // Kind 10 without grain: (255 x (w - j)) / w.
  const int w = 8, h = 2;
  std::vector<std::uint8_t> rows(IndexedStride(w) * h);
  TextureRandom random;
  RenderTexture(10, w, h, 0, rows.data(), IndexedStride(w), random);
  EXPECT_GE(rows[0], 255 - 0) << "column 0";  // noise() is 0 or 1 with no grain: 255 or 256 mod 256
  // Column 7 of 8 gives 255 x 1 / 8 = 31, and the noise term may add one, hence 31 or 32.
  const int last = rows[w - 1];
  EXPECT_TRUE(last == 255 / 8 || last == 255 / 8 + 1) << last;
}

TEST(DrawPixels, BoxBlur) {
  // A 3 x 3 map with one black pixel in the middle, blurred 3 x 3: the middle sees 8 of 9 white cells.
  std::uint8_t bytes[9] = {255, 255, 255, 255, 0, 255, 255, 255, 255};
  double out[9] = {};
  ComputeBoxBlur(3, 3, bytes, 3, 3, out);
  // The corners expect 8 / 9 too: a corner's window holds four map cells, one of them the black
  // middle, and five cells outside that count as white.
  for (double v : out) EXPECT_NEAR(v, 8.0 / 9.0, 1e-9);
  // Outside counts as white: a black 1 x 1 map blurred 3 x 1 is 2/3.
  std::uint8_t black = 0;
  double one = 0;
  ComputeBoxBlur(1, 1, &black, 3, 1, &one);
  EXPECT_NEAR(one, 2.0 / 3.0, 1e-9);
  // 1 x 1 keeps the bytes.
  std::uint8_t ramp[4] = {0, 51, 102, 255};
  double same[4] = {};
  // A window of one cell leaves just the scaling from bytes to 0..1: 51 / 255 = 0.2.
  ComputeBoxBlur(4, 1, ramp, 1, 1, same);
  EXPECT_NEAR(same[1], 0.2, 1e-9);
  EXPECT_NEAR(same[3], 1.0, 1e-9);
}

}  // namespace
}  // namespace draw
