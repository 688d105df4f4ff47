// The colour rules of the flat menus: every colour is derived from the system colours through a packed
// hue-lightness-saturation value (hue in bits 0-7, lightness in 8-15, saturation in 16-23, each 0-255).
#pragma once

#include <windows.h>

namespace torvane {

int RgbToHls(COLORREF color);
COLORREF HlsToRgb(int hls);
// One channel (0-255) of a colour between lo and hi (0-1) at hue degrees.
int HueToRgbChannel(float lo, float hi, float hue);
// lightness_percent -100..100 moves the lightness towards black or white; a negative saturation_percent washes
// the colour out (a positive one changes nothing).
COLORREF AdjustColor(COLORREF color, int lightness_percent, int saturation_percent);
// Lightness L becomes L + (255 - L) * percent / 100.
COLORREF LightenColor(COLORREF color, int percent);
// Lightness L becomes L * percent / 100.
COLORREF DarkenColor(COLORREF color, int percent);

}  // namespace torvane
