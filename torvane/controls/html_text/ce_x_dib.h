// CCeXDib: an 8-bit palette picture held in one block (header, 256-entry palette, rows bottom-up), drawn through a DIB
// section made on first use. The drawing manager renders its textures into one.
#pragma once

#include "platform/ui/gdi.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CCeXDib {
 public:
  CCeXDib() = default;
  CCeXDib(const CCeXDib&) = delete;
  CCeXDib& operator=(const CCeXDib&) = delete;
  virtual ~CCeXDib() { ReleaseDib(); }

  // A fresh block for width x height pixels (palette and pixels not cleared); null when it cannot be had.
  std::uint8_t* CreateIndexed(int width, int height);
  void ReleaseDib();
  // Each palette entry moves percent (at most 100) of the way toward colour.
  void TintPalette(COLORREF colour, int percent);
  // Copies the picture to (x, y) of dc; nothing when the section cannot be made.
  void DrawAt(HDC dc, int x, int y);

  int Width() const { return header_.biWidth; }
  int Height() const { return header_.biHeight; }
  std::size_t Stride() const { return stride_; }
  // The 256 palette entries (0x00RRGGBB) and the rows, bottom row first; null without a block.
  std::uint32_t* Palette();
  std::uint8_t* Pixels();

 private:
  std::unique_ptr<std::uint8_t[]> block_;
  BITMAPINFOHEADER header_{};
  std::size_t stride_ = 0;
  WORD palette_entries_ = 0;
  CBitmap section_;
  CDC memory_dc_;
  void* section_bits_ = nullptr;
};
