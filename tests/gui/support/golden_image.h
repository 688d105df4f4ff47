// Golden images: a window painted into memory and compared with a PNG under tests/data/gui/. A mismatch writes what
// was painted (and a map of the differing pixels) into golden-actual/ beside the test programs, to be looked at.
// With TORVANE_UPDATE_GOLDEN_IMAGES=1 in the environment the painted image replaces the golden one instead
// (scripts/update_golden_images.sh); a changed golden image is looked at before it is committed.
#pragma once

#include "tests/gui/support/gtest_winelib.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gui_test {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows from the top
  std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// How far a painted image may stray from its golden one: a pixel differs when one of its channels is off by more
// than `channel` (0..255); the images match while no more than `share` (0..1) of the pixels differ.
struct Tolerance {
  int channel;
  double share;
};

// Dialogs and their controls are drawn with Wine's own fonts (fonts-wine, copied into the test prefix), so machines of
// one Debian release paint the same pixels; where font hinting still differs, glyph edges shift by a shade. So a
// channel may be off by 32 and 0.1% of the pixels (~70 in a 300 x 230 dialog) may differ beyond that. A control
// missing, moved, recoloured or recaptioned changes far more; a single accent (2 pixels) does not count.
inline constexpr Tolerance kDialogTolerance{32, 0.001};

// The window's client area as it shows on screen, its children (with their frames) included, painted into a 32-bit
// DIB section by the windows themselves (WM_PRINTCLIENT). The window's own frame and caption are the system's, and
// left out.
Image PaintWindow(HWND window);

// The window's client area as it stands on the display now, read back from the window's device context: unlike
// PaintWindow it shows a control that was moved and never repainted as the blank it left. Needs a real display.
Image ScreenImage(HWND window);

// What draw paints on a white bitmap of that size (a 32-bit DIB section in a memory DC): drawing code tried
// without a window.
Image DrawOnWhite(int width, int height, const std::function<void(HDC)>& draw);

// The part of an image inside a rectangle, which must lie inside the image.
Image Crop(const Image& image, const RECT& part);

// PNG files through the system's imaging component (WIC); false when the file cannot be read or written.
bool ReadPng(const std::string& path, Image* image);
bool WritePng(const std::string& path, const Image& image);

// The pixels of `actual` that differ from `expected` under the tolerance; -1 when the sizes differ.
long CountDifferingPixels(const Image& actual, const Image& expected, int channel);

// Compares with tests/data/gui/<name>.png (or replaces it in update mode).
testing::AssertionResult MatchesGoldenImage(const Image& actual, const std::string& name, Tolerance tolerance);

}  // namespace gui_test
