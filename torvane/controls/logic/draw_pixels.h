// Pixel arithmetic of the drawing effects, free of any window system so that it builds and is tested natively.
// A pixel is a 32-bit word 0xAARRGGBB (a 32-bit DIB section's memory order); a colour value is 0x00BBGGRR.
// Real-to-integer conversions and integer divisions truncate toward zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace draw {

using Pixel = std::uint32_t;
using Colour = std::uint32_t;

// A colour value in pixel order (red and blue bytes swapped), and back.
constexpr Pixel PixelOf(Colour colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
constexpr Colour ColourOf(Pixel pixel) { return PixelOf(pixel & 0xFFFFFF); }

// The grey of a pixel in all three channels.
Pixel GrayOf(Pixel p);
// Each channel c becomes 255 - c.
Pixel InvertOf(Pixel p);
// Each channel times f when f < 1; the pixel itself (alpha included) otherwise.
Pixel DarkenBy(Pixel p, double f);
// Each channel times (1 + f), at most 255, when f <= 1; the pixel itself otherwise.
Pixel LightenBy(Pixel p, double f);
// Each channel a * src + b * dst.
Pixel MixColors(Pixel dst, Pixel src, double a, double b);

// The effect flags of the effect bitmaps.
enum EffectFlags : unsigned {
  kEffectGray = 0x0001,
  kEffectDarker = 0x0002,
  kEffectLighter = 0x0004,
  kEffectSingleColour = 0x0008,
  kEffectHardShadow = 0x0100,
  kEffectSoftShadow = 0x0200,
  kEffectInvert = 0x8000,
  kEffectMask = 0x8008,  // white where transparent, black elsewhere
};
// One pixel of an effect bitmap: masked pixels lose their colour, the others go through grey, darker, lighter and
// single colour in turn, then the result is inverted on request; the alpha byte stays. mask and fill are in pixel
// order. *alpha_seen is set when the pixel carries alpha.
Pixel EffectPixel(Pixel p, unsigned flags, bool use_mask, Pixel mask, Pixel fill, bool* alpha_seen);

// The 64 bands of a two-colour gradient: band i's colour, and its extent [*begin, *end) along a side of `size`
// starting at `start` (empty when *end <= *begin).
inline constexpr int kGradientBands = 64;
Colour BandColour(Colour from, Colour to, int band);
void BandSpan(int start, int size, int band, int* begin, int* end);

// The pseudo-random numbers of the textures: 0 ... 32767, the same sequence for the same seed.
class TextureRandom {
 public:
  explicit TextureRandom(std::uint32_t seed = 1) : state_(seed) {}
  int Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t state_;
};

// The 256-entry palette of a texture (entries as 0x00RRGGBB: RGBQUAD's memory order), from end (entry 0) over
// middle to begin (entry 255), then tinted toward begin by tint percent.
void TexturePalette(Colour begin, Colour middle, Colour end, int tint, std::uint32_t palette[256]);
// palette entries become (colour * percent + entry * (100 - percent)) / 100, percent at most 100.
void TintPalette(std::uint32_t* palette, int count, Colour colour, int percent);

// Bytes per row of an 8-bit picture: the width padded up to a multiple of 4.
constexpr std::size_t IndexedStride(int width) { return ((static_cast<std::size_t>(width) * 8 + 31) / 32) * 4; }

inline constexpr int kFirstTexture = 7;
inline constexpr int kLastTexture = 15;
// Renders texture kind 7 ... 15 of width x height palette indices into rows (bottom row first, `stride` bytes
// each). noise's low byte is the grain. Every write stays inside the picture; sizes the formulas cannot divide by
// get the plain shade of the texture's first pass. Returns false for any other kind.
bool RenderTexture(int kind, int width, int height, int noise, std::uint8_t* rows, std::size_t stride,
                   TextureRandom& random);

// A box blur of a width x height byte map (one byte per pixel, rows in order): out[i] = the mean of the blur_x by
// blur_y box around the pixel over 255, 0 (dark) ... 1; bytes outside the map count as 255.
void ComputeBoxBlur(int width, int height, const std::uint8_t* bytes, int blur_x, int blur_y, double* out);

}  // namespace draw
