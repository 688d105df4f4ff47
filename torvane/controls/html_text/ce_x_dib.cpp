/*
 * Builds an 8-bit picture in a single memory block and copies it to a device context.
 * CreateIndexed comes first, the caller then fills Palette and Pixels, and DrawAt blits the
 * result. The section takes its colour table from the block at the first DrawAt, so palette
 * changes belong before it, while the pixels are copied again at each draw.
 */
#include "torvane/controls/html_text/ce_x_dib.h"

#include "torvane/controls/logic/draw_pixels.h"

#include <cstring>
#include <new>

namespace {
constexpr std::size_t kPaletteBytes = 256 * sizeof(RGBQUAD);
// Past this the picture is refused rather than allocated: 512 MB of palette indices.
constexpr std::size_t kLargestPicture = std::size_t{1} << 29;
}  // namespace

std::uint8_t* CCeXDib::CreateIndexed(int width, int height) {
  ReleaseDib();
  if (width < 0 || height < 0) return nullptr;
  const std::size_t stride = draw::IndexedStride(width);
  const std::size_t image = stride * static_cast<std::size_t>(height);
  if (image > kLargestPicture) return nullptr;
  block_.reset(new (std::nothrow) std::uint8_t[sizeof(BITMAPINFOHEADER) + kPaletteBytes + image]);
  if (!block_) return nullptr;
  header_ = BITMAPINFOHEADER{};
  header_.biSize = sizeof(BITMAPINFOHEADER);
  header_.biWidth = width;
  header_.biHeight = height;
  header_.biPlanes = 1;
  header_.biBitCount = 8;
  header_.biCompression = BI_RGB;
  header_.biSizeImage = static_cast<DWORD>(image);
  stride_ = stride;
  palette_entries_ = 256;
  // CreateDIBSection later reads the block as a BITMAPINFO, so the header has to sit directly in
  // front of the palette.
  std::memcpy(block_.get(), &header_, sizeof header_);
  return block_.get();
}

void CCeXDib::ReleaseDib() {
  // The DC goes before the section, since GDI does not delete a bitmap that is still selected into
  // a DC.
  memory_dc_.DeleteDC();
  section_.DeleteObject();
  section_bits_ = nullptr;
  block_.reset();
  header_ = BITMAPINFOHEADER{};
  stride_ = 0;
  palette_entries_ = 0;
}

std::uint32_t* CCeXDib::Palette() {
  return block_ ? reinterpret_cast<std::uint32_t*>(block_.get() + sizeof(BITMAPINFOHEADER)) : nullptr;
}

std::uint8_t* CCeXDib::Pixels() {
  return block_ ? block_.get() + sizeof(BITMAPINFOHEADER) + kPaletteBytes : nullptr;
}

void CCeXDib::TintPalette(COLORREF colour, int percent) {
  if (!block_ || palette_entries_ == 0) return;
  draw::TintPalette(Palette(), palette_entries_, colour, percent);
}

void CCeXDib::DrawAt(HDC dc, int x, int y) {
  if (!block_ || header_.biWidth <= 0 || header_.biHeight <= 0) return;
  // Made once per block: ReleaseDib drops it, so a picture of another size gets a new section.
  if (!section_.m_hObject) {
    void* bits = nullptr;
    section_.Attach(::CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(block_.get()), DIB_RGB_COLORS, &bits,
                                       nullptr, 0));
    if (!bits) section_.DeleteObject();
    if (!section_.m_hObject) return;
    section_bits_ = bits;
  }
  std::memcpy(section_bits_, Pixels(), header_.biSizeImage);
  ::GdiFlush();
  if (!memory_dc_.m_hDC) memory_dc_.CreateCompatibleDC(CDC::FromHandle(dc));
  if (!memory_dc_.m_hDC) return;
  ScopedSelection selected(memory_dc_, section_);
  ::BitBlt(dc, x, y, header_.biWidth, header_.biHeight, memory_dc_, 0, 0, SRCCOPY);
}
