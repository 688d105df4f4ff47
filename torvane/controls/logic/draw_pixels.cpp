/*
 * Computes pixel effects, gradient bands, textures with their palettes, and a box blur, on plain
 * integers and buffers the caller passes in. Red, Green, Blue and Channel unpack the two byte
 * orders; Rgb packs results, keeping the low 8 bits of each channel and leaving alpha 0, which is
 * why EffectPixel sets alpha aside and puts it back. RenderTexture writes only palette indices,
 * and TexturePalette supplies the colours behind them. The random generator handed to
 * RenderTexture is the one state that carries over between calls, so the order of its draws
 * decides the picture.
 */
#include "torvane/controls/logic/draw_pixels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace draw {
namespace {

int Red(Pixel p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(Pixel p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(Pixel p) { return static_cast<int>(p & 0xFF); }
Pixel Rgb(int r, int g, int b) {
  return (static_cast<Pixel>(r & 0xFF) << 16) | (static_cast<Pixel>(g & 0xFF) << 8) | static_cast<Pixel>(b & 0xFF);
}

// Channel of a colour value (0x00BBGGRR): shift 0 red, 8 green, 16 blue.
int Channel(Colour c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

Pixel GrayOf(Pixel p) {
  // The weights add up to 1, so the weighted sum stays within a byte; pure red gives 0.299 * 255 =
  // 76.245, cut to 76.
  const int g = static_cast<int>(0.299 * Red(p) + 0.587 * Green(p) + 0.114 * Blue(p)) & 0xFF;
  return Rgb(g, g, g);
}

Pixel InvertOf(Pixel p) { return Rgb(255 - Red(p), 255 - Green(p), 255 - Blue(p)); }

Pixel DarkenBy(Pixel p, double f) {
  if (f >= 1.0) return p;
  return Rgb(static_cast<int>(Red(p) * f), static_cast<int>(Green(p) * f), static_cast<int>(Blue(p) * f));
}

Pixel LightenBy(Pixel p, double f) {
  if (f > 1.0) return p;
  // The cap is needed because Rgb would otherwise wrap: with f = 0.25, 200 becomes 250, but 220
  // becomes 275 and is held at 255.
  auto lift = [f](int c) { return static_cast<int>(std::min((1.0 + f) * c, 255.0)); };
  return Rgb(lift(Red(p)), lift(Green(p)), lift(Blue(p)));
}

Pixel MixColors(Pixel dst, Pixel src, double a, double b) {
  // Nothing is capped here and Rgb keeps the low 8 bits, so a sum of 300 would come out as 44.
  // Non-negative weights that add up to at most 1 stay in range.
  auto mix = [a, b](int s, int d) { return static_cast<int>(a * s + b * d); };
  return Rgb(mix(Red(src), Red(dst)), mix(Green(src), Green(dst)), mix(Blue(src), Blue(dst)));
}

Pixel EffectPixel(Pixel p, unsigned flags, bool use_mask, Pixel mask, Pixel fill, bool* alpha_seen) {
  const Pixel alpha = p & 0xFF000000u;
  if (alpha != 0 && alpha_seen) *alpha_seen = true;
  Pixel colour = 0;
  // The comparison covers all 32 bits, so a pixel whose alpha differs from mask's is not masked. A
  // masked pixel keeps colour 0, which the invert step below turns white; with kEffectMask and a
  // white fill, the other pixels become white and then black.
  if (!(use_mask && p == mask)) {
    colour = p & 0xFFFFFF;
    if (flags & kEffectGray) colour = GrayOf(colour);
    if (flags & kEffectDarker) colour = DarkenBy(colour, 0.75);
    if (flags & kEffectLighter) colour = LightenBy(colour, 0.25);
    if (flags & kEffectSingleColour) colour = fill & 0xFFFFFF;
  }
  if (flags & kEffectInvert) colour = InvertOf(colour);
  return alpha | (colour & 0xFFFFFF);
}

Colour BandColour(Colour from, Colour to, int band) {
  Colour out = 0;
  for (int shift : {0, 8, 16}) {
    // Band 0 is exactly from, while the last band stops one step short of to: from 0 to 255, band
    // 63 gives 255 * 63 / 64 = 251.
    const int c = (Channel(from, shift) * (kGradientBands - band) + Channel(to, shift) * band) / kGradientBands;
    out |= static_cast<Colour>(c & 0xFF) << shift;
  }
  return out;
}

void BandSpan(int start, int size, int band, int* begin, int* end) {
  // The 64-bit product cannot overflow. Each band's end uses the same formula as the next band's
  // begin, so bands join without gaps or overlaps: for size 100, band 0 covers 0 to 1 and band 1
  // covers 1 to 3.
  const std::int64_t s = size;
  *begin = static_cast<int>(start + (band * s) / kGradientBands);
  *end = static_cast<int>(start + ((band + 1) * s) / kGradientBands);
}

void TintPalette(std::uint32_t* palette, int count, Colour colour, int percent) {
  // Clamping keeps both weights non-negative with a sum of 100, so a channel cannot leave 0 to
  // 255; 200 over 100 at 25 percent gives (5000 + 7500) / 100 = 125.
  percent = std::clamp(percent, 0, 100);
  for (int i = 0; i < count; ++i) {
    const Pixel entry = palette[i];
    auto tint = [percent](int c, int e) { return (c * percent + e * (100 - percent)) / 100; };
    palette[i] = Rgb(tint(Channel(colour, 0), Red(entry)), tint(Channel(colour, 8), Green(entry)),
                     tint(Channel(colour, 16), Blue(entry)));
  }
}

void TexturePalette(Colour begin, Colour middle, Colour end, int tint, std::uint32_t palette[256]) {
  auto blend = [](Colour a, Colour b, int weight_b) {
    auto c = [&](int shift) { return (Channel(a, shift) * (128 - weight_b) + Channel(b, shift) * weight_b) / 128; };
    return Rgb(c(0), c(8), c(16));
  };
  for (int i = 0; i <= 128; ++i) palette[i] = blend(end, middle, i);
  // The first loop fills entries 0 to 128 and this one 128 to 255, so entry 128 is written twice
  // and ends one step past middle toward begin. Entry 255 is exactly begin.
  for (int k = 1; k <= 128; ++k) palette[127 + k] = blend(middle, begin, k);
  TintPalette(palette, 256, begin, tint);
}

namespace {

// Flattens the middle of a slope and steepens its ends: inputs from -25 to 25 give 0, while -127
// gives -125 and 128 gives 128.
std::int64_t Cube(std::int64_t v) { return (v * v * v / 128) / 128; }

// The picture as rows counted from the bottom (r) and columns from the left (j).
class IndexedPicture {
 public:
  IndexedPicture(std::uint8_t* rows, std::size_t stride, int width, int height)
      : rows_(rows), stride_(stride), width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t& At(int r, int j) { return rows_[static_cast<std::size_t>(r) * stride_ + static_cast<std::size_t>(j)]; }
  void Set(int r, int j, std::int64_t value) { At(r, j) = static_cast<std::uint8_t>(value & 0xFF); }
  // Writes outside the picture are dropped: strokes may start or run past its edges.
  void SetClipped(int row_from_top, int j, std::int64_t value) {
    if (j < 0 || j >= width_ || row_from_top < 0 || row_from_top >= height_) return;
    Set(height_ - 1 - row_from_top, j, value);
  }
  template <class Fn>
  void Each(Fn fn) {
    for (int r = 0; r < height_; ++r)
      for (int j = 0; j < width_; ++j) fn(r, j);
  }

 private:
  std::uint8_t* rows_;
  std::size_t stride_;
  int width_, height_;
};

// Draws 200 pairs of diagonal strokes, one running down and left from x0, the other up and right
// from the mirrored column w - x0. Width and height must be positive, since both are divisors.
// Shades run from 0 to 40, the room RenderTexture leaves for them in kind 15.
void MetalStrokes(IndexedPicture& pic, TextureRandom& random) {
  const int w = pic.width(), h = pic.height();
  // The divisors reach 0 for sides above 32767: a side that long takes every value.
  const int per_column = std::max(32767 / w, 1);
  const int per_row = std::max(32767 / h, 1);
  const int per_length = std::max(32767 / std::min(w, h), 1);
  for (int stroke = 0; stroke < 200; ++stroke) {
    const int x0 = random.Next() / per_column;
    const int y0 = random.Next() / per_row;
    const int length = (random.Next() / per_length) / 2;
    const int shade = random.Next() / 819;
    for (int k = 0; k < length; ++k) {
      if (x0 - k > 0 && y0 + k < h) pic.SetClipped(y0 + k, x0 - k, shade);
      if (x0 + k < w && y0 - k > 0) pic.SetClipped(y0 - k, (w - x0) + k, shade);
    }
  }
}

}  // namespace

bool RenderTexture(int kind, int width, int height, int noise, std::uint8_t* rows, std::size_t stride,
                   TextureRandom& random) {
  // The kind is tested before the sizes, so a known kind with an empty picture or no buffer still
  // returns true and draws nothing.
  if (kind < kFirstTexture || kind > kLastTexture) return false;
  if (width <= 0 || height <= 0 || !rows) return true;
  IndexedPicture pic(rows, stride, width, height);
  const std::int64_t w = width, h = height;
  const int g = noise & 0xFF;
  // The grain g takes g levels off each end of the shade range. With g = 20, n is 215 and o is
  // 819, so grain() runs from -20 to 20, and shades from 20 to 235 stay within a byte after it is
  // added.
  const std::int64_t n = 255 - 2 * g;
  const int o = 32767 / std::max(2 * g, 1);
  auto grain = [&] { return static_cast<std::int64_t>(random.Next() / o - g); };
  auto row_bump = [&](int r) { return (255 * r) / h - 127; };
  auto column_bump = [&](int j) { return (255 * (w - j)) / w - 127; };

  switch (kind) {
    case 7:
      pic.Each([&](int r, int j) { pic.Set(r, j, 128 + grain()); });
      break;
    case 8: {
      const std::int64_t s = n / 2;
      pic.Each([&](int r, int j) { pic.Set(r, j, (s * (w - j)) / w + (s * r) / h + g + grain()); });
      break;
    }
    case 9:
      pic.Each([&](int r, int j) { pic.Set(r, j, (r * n) / h + g + grain()); });
      break;
    case 10:
      pic.Each([&](int r, int j) { pic.Set(r, j, (n * (w - j)) / w + g + grain()); });
      break;
    case 11:
      pic.Each([&](int r, int j) { pic.Set(r, j, (Cube(row_bump(r)) * (128 - g)) / 128 + 128 + grain()); });
      break;
    case 12:
      pic.Each([&](int r, int j) { pic.Set(r, j, (Cube(column_bump(j)) * (128 - g)) / 128 + 128 + grain()); });
      break;
    case 13:
      pic.Each([&](int r, int j) {
        std::int64_t c = ((Cube(column_bump(j)) + Cube(row_bump(r))) * (128 - g)) / 128 + 128;
        // Two bumps together can pass the byte range, so the sum is limited before grain is added.
        // Nested min and max stay defined when g exceeds 127 and the lower bound passes the upper,
        // which std::clamp does not allow.
        c = std::min<std::int64_t>(std::max<std::int64_t>(c, g), 255 - g);
        pic.Set(r, j, c + grain());
      });
      break;
    case 14: {
      pic.Each([&](int r, int j) { pic.Set(r, j, (Cube(row_bump(r)) * (64 - g) * 2) / 128 + 128 + grain()); });
      // The rounded edges divide by w / 6 and by h * h / 4: narrower or flatter pictures keep the plain bump.
      if (width < 6 || height < 2) break;
      // k is the greatest width of the side edges. With w = 120 and h = 60, k is 16; in the middle
      // row c is 44, so columns below 16 and above 104 are shaded, while in row 0 c is 60 and no
      // column is.
      const std::int64_t k = std::min<std::int64_t>(w / 6, 16);
      const std::int64_t quarter = (h * h) / 4;
      pic.Each([&](int r, int j) {
        const std::int64_t a = r - h / 2;
        const std::int64_t c = (k * a * a) / quarter + w / 2 - k;
        const std::int64_t x = j - w / 2;
        if (c < x) pic.Set(r, j, ((w - j) * 128) / k + g);
        if (x + c < 0) pic.Set(r, j, (255 - g) - (j * 128) / k);
        pic.Set(r, j, pic.At(r, j) + grain());
      });
      break;
    }
    case 15: {
      // The strokes cover only some pixels and the next pass reads every one back, so the picture
      // has to start at 0.
      pic.Each([&](int r, int j) { pic.At(r, j) = 0; });
      MetalStrokes(pic, random);
      // Holds back 40 levels for the strokes: with g = 20, s is 87, and stroke, two slopes and
      // grain reach at most 40 + 87 + 87 + 40 = 254.
      const std::int64_t s = (n - 40) / 2;
      pic.Each([&](int r, int j) {
        const std::int64_t shade = pic.At(r, j) + (s * (w - j)) / w + (s * r) / h;
        pic.Set(r, j, shade + random.Next() / o);
      });
      break;
    }
  }
  return true;
}

// Slides a running sum along each row and then down each column, so the cost per pixel does not
// grow with the box. The out buffer needs width * height entries and is left untouched when a size
// is not positive. An even box reaches one cell further left and up: blur_x 4 covers columns j - 2
// to j + 1.
void ComputeBoxBlur(int width, int height, const std::uint8_t* bytes, int blur_x, int blur_y, double* out) {
  if (width <= 0 || height <= 0 || blur_x <= 0 || blur_y <= 0) return;
  const int half_x = blur_x / 2, half_y = blur_y / 2;
  const int grid_w = width + blur_x - 1;
  auto cell = [&](int i, int j) -> double {  // image row i, column j
    if (i < 0 || i >= height || j < 0 || j >= width) return 255.0;
    return bytes[static_cast<std::size_t>(i) * width + j];
  };
  // Sums across blur_x cells of every padded row, then down blur_y of those.
  std::vector<double> row_sums(static_cast<std::size_t>(height + blur_y - 1) * width);
  for (int gi = 0; gi < height + blur_y - 1; ++gi) {
    const int i = gi - half_y;
    double sum = 0;
    for (int gj = 0; gj < grid_w; ++gj) {
      sum += cell(i, gj - half_x);
      // The cell that left the window is taken off before the sum is stored, so each stored sum
      // covers exactly blur_x cells.
      if (gj >= blur_x) sum -= cell(i, gj - blur_x - half_x);
      if (gj >= blur_x - 1) row_sums[static_cast<std::size_t>(gi) * width + (gj - blur_x + 1)] = sum;
    }
  }
  const double scale = static_cast<double>(blur_x) * blur_y * 255.0;
  for (int j = 0; j < width; ++j) {
    double sum = 0;
    for (int gi = 0; gi < height + blur_y - 1; ++gi) {
      sum += row_sums[static_cast<std::size_t>(gi) * width + j];
      if (gi >= blur_y) sum -= row_sums[static_cast<std::size_t>(gi - blur_y) * width + j];
      if (gi >= blur_y - 1) out[static_cast<std::size_t>(gi - blur_y + 1) * width + j] = sum / scale;
    }
  }
}

}  // namespace draw
