/*
 * Changes colours by unpacking them into hue, lightness and saturation bytes, altering one or two
 * of these and converting back. Angles and fractions are floats inside the conversions but are cut
 * to whole bytes when packed, so a round trip can come back slightly darker or shifted. The
 * adjusting functions work on the bytes with integer percentages and rely on the packing step to
 * limit the result.
 */
#include "torvane/controls/menus/menu_colors.h"

#include <algorithm>

namespace torvane {
namespace {

constexpr int Hue(int hls) { return hls & 0xFF; }
constexpr int Lightness(int hls) { return (hls >> 8) & 0xFF; }
constexpr int Saturation(int hls) { return (hls >> 16) & 0xFF; }
// Each part is kept within its byte, whatever percent a caller passed.
constexpr int Pack(int hue, int lightness, int saturation) {
  return std::clamp(hue, 0, 255) | std::clamp(lightness, 0, 255) << 8 | std::clamp(saturation, 0, 255) << 16;
}

}  // namespace

int RgbToHls(COLORREF color) {
  const float r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  const float lightness = (max + min) / 510.0f;
  // Greys have no hue, and delta would be zero in the divisions below.
  if (max == min) return Pack(0, static_cast<int>(lightness * 255.0f), 0);
  const float delta = max - min;
  const float saturation = lightness <= 0.5f ? delta / (max + min) : delta / (510.0f - max - min);
  float hue;
  if (b == max) {
    hue = (4.0f + (r - g) / delta) * 60.0f;
  } else if (g == max) {
    hue = (2.0f + (b - r) / delta) * 60.0f;
  } else {
    // The offset 6 keeps the angle positive when blue exceeds green; the excess over 360 is taken
    // off below. RGB(255, 128, 0) gives about 390, then 30, stored as 21. Pure red gives exactly
    // 360 and is stored as 255.
    hue = (6.0f + (g - b) / delta) * 60.0f;
  }
  if (hue > 360.0f) hue -= 360.0f;
  return Pack(static_cast<int>(hue * 255.0f / 360.0f), static_cast<int>(lightness * 255.0f),
              static_cast<int>(saturation * 255.0f));
}

int HueToRgbChannel(float lo, float hi, float hue) {
  // One turn either way is enough, since HlsToRgb passes hues between -120 and 480.
  if (hue > 360.0f) hue -= 360.0f;
  if (hue < 0.0f) hue += 360.0f;
  float value;
  if (hue < 60.0f) {
    value = lo + (hi - lo) * hue / 60.0f;
  } else if (hue < 180.0f) {
    value = hi;
  } else if (hue < 240.0f) {
    value = lo + (hi - lo) * (240.0f - hue) / 60.0f;
  } else {
    value = lo;
  }
  return static_cast<int>(value * 255.0f);
}

COLORREF HlsToRgb(int hls) {
  if (Saturation(hls) == 0) {
    const int grey = Lightness(hls);
    return RGB(grey, grey, grey);
  }
  const float saturation = Saturation(hls) / 255.0f;
  const float lightness = Lightness(hls) / 255.0f;
  const float hi =
      lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
  // hi and lo lie equally far from the lightness, so their sum is twice the lightness.
  const float lo = 2.0f * lightness - hi;
  const float hue = Hue(hls) * 360.0f / 255.0f;
  return RGB(HueToRgbChannel(lo, hi, hue + 120.0f), HueToRgbChannel(lo, hi, hue),
             HueToRgbChannel(lo, hi, hue - 120.0f));
}

COLORREF AdjustColor(COLORREF color, int lightness_percent, int saturation_percent) {
  const int hls = RgbToHls(color);
  int lightness = Lightness(hls), saturation = Saturation(hls);
  if (lightness_percent > 0) {
    // Lightness 100 becomes 177 at 50 percent, and 50 at -50 percent in the branch below.
    lightness += (255 - lightness) * lightness_percent / 100;
  } else if (lightness_percent < 0) {
    lightness = lightness * (lightness_percent + 100) / 100;
  }
  if (saturation_percent < 0) saturation = saturation * (saturation_percent + 100) / 100;
  return HlsToRgb(Pack(Hue(hls), lightness, saturation));
}

COLORREF LightenColor(COLORREF color, int percent) {
  const int hls = RgbToHls(color);
  const int lightness = Lightness(hls) + (255 - Lightness(hls)) * percent / 100;
  return HlsToRgb(Pack(Hue(hls), lightness, Saturation(hls)));
}

COLORREF DarkenColor(COLORREF color, int percent) {
  const int hls = RgbToHls(color);
  // percent is the share that stays, not the amount removed: 100 keeps the lightness, 80 turns 200
  // into 160 and 0 gives black.
  return HlsToRgb(Pack(Hue(hls), Lightness(hls) * percent / 100, Saturation(hls)));
}

}  // namespace torvane
