// A memory DC with a top-down 32-bit DIB selected, filled with one colour: painting into it and reading pixels back.
#pragma once

#include "tests/gui/support/golden_image.h"

#include "platform/ui/gdi.h"

#include <cstdint>

namespace gui_test {

class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap.Attach(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0));
    dc.CreateCompatibleDC(nullptr);
    previous = dc.SelectObject(bitmap.m_hObject);
    Fill(fill);
  }
  ~Canvas() { dc.SelectObject(previous); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
  // The pixel at (x, y) as it stands in memory (0xAARRGGBB), alpha included.
  std::uint32_t Raw(int x, int y) const {
    GdiFlush();
    return bits_[static_cast<size_t>(y) * width_ + x];
  }
  void Fill(COLORREF colour) {
    const CRect all(0, 0, width_, height_);
    dc.FillSolidRect(&all, colour);
  }
  // The pixels as a golden image compares them.
  Image ToImage() const {
    GdiFlush();
    Image image;
    image.width = width_;
    image.height = height_;
    image.pixels.assign(bits_, bits_ + static_cast<size_t>(width_) * height_);
    for (auto& pixel : image.pixels) pixel &= 0xFFFFFF;
    return image;
  }

  CBitmap bitmap;
  CDC dc;
  // The bitmap the DC had before (to deselect the canvas's own, say to hand it to an image list).
  HGDIOBJ previous = nullptr;

 private:
  int width_, height_;
  std::uint32_t* bits_ = nullptr;
};

}  // namespace gui_test
