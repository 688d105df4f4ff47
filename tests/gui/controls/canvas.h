// A 32-bit memory bitmap to paint owner-drawn items into, read back as a golden-image Image.
#pragma once

#include "platform/ui/gdi.h"
#include "tests/gui/support/golden_image.h"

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
    // The bitmap owns the pixel memory that bits_ points to, so the pointer is good only as long
    // as the bitmap.
    bitmap_.Attach(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    dc_.CreateCompatibleDC(nullptr);
    previous_ = dc_.SelectObject(&bitmap_);
    const CRect all(0, 0, width, height);
    dc_.FillSolidRect(&all, background);
  }
  // A bitmap can't be deleted while it is selected into a DC, so the old one goes back before the
  // members are destroyed.
  ~Canvas() { dc_.SelectObject(previous_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  CDC& dc() { return dc_; }
  // GDI may hold drawing calls back in a batch, so they are flushed before the memory is read
  // directly.
  Image Read() {
    ::GdiFlush();
    Image image;
    image.width = width_;
    image.height = height_;
    const auto* source = static_cast<const std::uint32_t*>(bits_);
    image.pixels.assign(source, source + static_cast<size_t>(width_) * height_);
    // The top byte is not part of the colour and may hold anything: 0xFF102030 becomes 0x102030.
    for (std::uint32_t& pixel : image.pixels) pixel &= 0xFFFFFF;
    return image;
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
