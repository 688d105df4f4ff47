// A 32-bit memory bitmap to paint owner-drawn items into, read back as a golden-image Image or pixel by pixel.
#pragma once

#include "platform/ui/gdi.h"
#include "tests/gui/support/golden_image.h"

#include <cstdint>

namespace gui_test {

class Canvas {
 public:
  Canvas(int width, int height, COLORREF background) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_.Attach(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    dc_.CreateCompatibleDC(nullptr);
    previous_ = dc_.SelectObject(&bitmap_);
    Fill(background);
  }
  ~Canvas() { dc_.SelectObject(previous_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  CDC& dc() { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Image Read() {
    ::GdiFlush();
    Image image;
    image.width = width_;
    image.height = height_;
    const auto* source = static_cast<const std::uint32_t*>(bits_);
    image.pixels.assign(source, source + static_cast<size_t>(width_) * height_);
    for (std::uint32_t& pixel : image.pixels) pixel &= 0xFFFFFF;
    return image;
  }
  // The pixel at (x, y) as it stands in memory (0xAARRGGBB), and as a colour value.
  std::uint32_t Raw(int x, int y) const {
    ::GdiFlush();
    return static_cast<const std::uint32_t*>(bits_)[static_cast<size_t>(y) * width_ + x];
  }
  COLORREF At(int x, int y) const {
    const std::uint32_t p = Raw(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  void Fill(COLORREF colour) {
    const CRect all(0, 0, width_, height_);
    dc_.FillSolidRect(&all, colour);
  }

 private:
  int width_;
  int height_;
  void* bits_ = nullptr;
  CBitmap bitmap_;
  CDC dc_;
  CBitmap* previous_ = nullptr;
};

}  // namespace gui_test
