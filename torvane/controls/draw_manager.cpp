/*
 * Draws bitmaps, icons, strip cells, shadows, backgrounds, tiles, frames and lines on a caller's
 * device context. DrawStripCell cuts out a cell and hands it to DrawBitmapWithEffects; that method
 * and DrawIconWithEffects build an image and, if needed, a shadow source with MakeEffectBitmap,
 * then leave the painting to DrawShadowAndImage. They share alpha_seen_: it is reset at the start
 * of a draw, passed to draw::EffectPixel with the pixels, and read when the way of painting is
 * chosen. Blends and blurred shadows work on 32-bit sections copied from the target and back.
 * Small holders free the GDI objects, and their order of declaration matters.
 */
#include "torvane/controls/draw_manager.h"

#include <algorithm>
#include <vector>

namespace {

using draw::Pixel;

// A GDI object deleted when the holder goes.
class OwnedObject {
 public:
  explicit OwnedObject(HGDIOBJ object = nullptr) : object_(object) {}
  ~OwnedObject() {
    if (object_) ::DeleteObject(object_);
  }
  OwnedObject(const OwnedObject&) = delete;
  OwnedObject& operator=(const OwnedObject&) = delete;
  HGDIOBJ get() const { return object_; }
  HBITMAP bitmap() const { return static_cast<HBITMAP>(object_); }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the object to the caller, who must delete it; the destructor then does nothing.
  HGDIOBJ release() {
    HGDIOBJ object = object_;
    object_ = nullptr;
    return object;
  }

 private:
  HGDIOBJ object_;
};

// A memory DC that puts back what it had selected and is deleted when the holder goes.
class MemoryDc {
 public:
  explicit MemoryDc(HDC like) : dc_(::CreateCompatibleDC(like)) {}
  ~MemoryDc() {
    // Puts the first object back before the DC goes: a bitmap still selected in a DC cannot be
    // deleted or selected into another one.
    if (first_) ::SelectObject(dc_, first_);
    if (dc_) ::DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  explicit operator bool() const { return dc_ != nullptr; }
  operator HDC() const { return dc_; }  // NOLINT
  bool Select(HGDIOBJ object) {
    HGDIOBJ previous = ::SelectObject(dc_, object);
    if (!previous || previous == HGDI_ERROR) return false;
    if (!first_) first_ = previous;
    return true;
  }

 private:
  HDC dc_;
  HGDIOBJ first_ = nullptr;
};

class ScreenDc {
 public:
  ScreenDc() : dc_(::GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_) ::ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  operator HDC() const { return dc_; }  // NOLINT

 private:
  HDC dc_;
};

// A 32-bit section of width x height, bottom row first; *bits gets its pixels.
HBITMAP CreateSection(HDC dc, int width, int height, Pixel** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height);
  void* pixels = nullptr;
  HBITMAP section = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (section && !pixels) {
    ::DeleteObject(section);
    return nullptr;
  }
  *bits = static_cast<Pixel*>(pixels);
  return section;
}

size_t PixelCount(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height); }

int PenStyle(int style) {
  switch (style) {
    case CPPDrawManager::kDash: return PS_DASH;
    case CPPDrawManager::kDot: return PS_DOT;
    case CPPDrawManager::kDashDot: return PS_DASHDOT;
    case CPPDrawManager::kDashDotDot: return PS_DASHDOTDOT;
    // Solid also serves kDouble, whose second line the drawing methods add themselves.
    default: return PS_SOLID;
  }
}

// Two sections in one memory DC: the source's area and the destination's, mixed by `mix` into the destination.
template <class Mix>
void BlendSections(HDC src, HDC dst, int x, int y, int width, int height, Mix mix) {
  if (width <= 0 || height <= 0) return;
  Pixel* src_bits = nullptr;
  Pixel* dst_bits = nullptr;
  OwnedObject src_section(CreateSection(src, width, height, &src_bits));
  OwnedObject dst_section(CreateSection(dst, width, height, &dst_bits));
  MemoryDc memory(dst);  // after the sections: it lets go of them before they are deleted
  if (!memory || !src_section || !dst_section) return;
  if (!memory.Select(src_section.get())) return;
  ::BitBlt(memory, 0, 0, width, height, src, 0, 0, SRCCOPY);
  memory.Select(dst_section.get());
  ::BitBlt(memory, 0, 0, width, height, dst, x, y, SRCCOPY);
  ::GdiFlush();
  // Both sections have the same size and row order and no padding at 32 bits, so one index means
  // the same place in each. GdiFlush has to come first, as GDI may still hold batched drawing into
  // the sections.
  for (size_t i = 0, n = PixelCount(width, height); i < n; ++i) dst_bits[i] = mix(dst_bits[i], src_bits[i]);
  ::BitBlt(dst, x, y, width, height, memory, 0, 0, SRCCOPY);
}

}  // namespace

bool CPPDrawManager::IconSize(HICON icon, SIZE* size) {
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return false;
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  // For an icon GetIconInfo gives the centre as the hotspot, so a hotspot of (16, 16) means 32 x
  // 32.
  size->cx = 2 * static_cast<LONG>(info.xHotspot);
  size->cy = 2 * static_cast<LONG>(info.yHotspot);
  return true;
}

bool CPPDrawManager::BitmapSize(HBITMAP bitmap, SIZE* size) {
  BITMAP info{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info)) return false;
  size->cx = info.bmWidth;
  size->cy = info.bmHeight;
  return true;
}

void CPPDrawManager::BlendBitmapPercent(HDC src, HDC dst, int x, int y, int width, int height, int percent) {
  if (percent >= 100) {
    ::BitBlt(dst, x, y, width, height, src, 0, 0, SRCCOPY);
    return;
  }
  const double p = percent / 100.0;
  BlendSections(src, dst, x, y, width, height, [p](Pixel d, Pixel s) { return draw::MixColors(d, s, p, 1.0 - p); });
}

void CPPDrawManager::BlendBitmapAlpha(HDC src, HDC dst, int x, int y, int width, int height) {
  BlendSections(src, dst, x, y, width, height, [](Pixel d, Pixel s) {
    // The top byte of the source pixel is its alpha: 255 gives the weights 1 and 0, 51 gives 0.2
    // and 0.8.
    const double a = (s >> 24) / 255.0;
    return draw::MixColors(d, s, a, 1.0 - a);
  });
}

// Returns a new 32-bit section that the caller must delete, or null on failure. `bitmap` must not
// be selected in another DC, and it is copied unscaled from its top left corner, so callers bring
// it to the given size first. draw::EffectPixel gets the address of alpha_seen_, so what it
// records there outlasts the call.
HBITMAP CPPDrawManager::MakeEffectBitmap(HBITMAP bitmap, int width, int height, unsigned flags, bool use_mask,
                                         COLORREF mask, COLORREF fill) {
  if (!bitmap || width <= 0 || height <= 0) return nullptr;
  ScreenDc screen;
  Pixel* bits = nullptr;
  OwnedObject section(CreateSection(screen, width, height, &bits));
  MemoryDc source(screen), target(screen);
  if (!source || !target || !section || !source.Select(bitmap) || !target.Select(section.get())) return nullptr;
  ::BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
  ::GdiFlush();
  const Pixel mask_pixel = draw::PixelOf(mask);
  const Pixel fill_pixel = draw::PixelOf(fill);
  for (size_t i = 0, n = PixelCount(width, height); i < n; ++i)
    bits[i] = draw::EffectPixel(bits[i], flags, use_mask, mask_pixel, fill_pixel, &alpha_seen_);
  // `target` still has the section selected here; its destructor runs after the handle is released
  // and puts the old bitmap back.
  return static_cast<HBITMAP>(section.release());
}

HICON CPPDrawManager::StretchIconTo(HICON icon, int width, int height) {
  ICONINFO info{};
  if (!icon || width <= 0 || height <= 0 || !::GetIconInfo(icon, &info)) return nullptr;
  // GetIconInfo hands out copies of both bitmaps: they are ours to delete.
  OwnedObject colour(info.hbmColor), mask(info.hbmMask);
  const int from_width = 2 * static_cast<int>(info.xHotspot), from_height = 2 * static_cast<int>(info.yHotspot);
  // Each copy is made in contexts of its own, so no bitmap is still selected when the icon is built from them.
  auto stretched = [&](HBITMAP original) -> HBITMAP {
    BITMAP form{};
    if (!original || !::GetObjectW(original, sizeof form, &form)) return nullptr;
    OwnedObject copy(::CreateBitmap(width, height, form.bmPlanes, form.bmBitsPixel, nullptr));
    ScreenDc screen;
    MemoryDc source(screen), target(screen);
    if (!source || !target || !copy || !source.Select(original) || !target.Select(copy.get())) return nullptr;
    ::SetStretchBltMode(target, COLORONCOLOR);
    ::StretchBlt(target, 0, 0, width, height, source, 0, 0, from_width, from_height, SRCCOPY);
    return static_cast<HBITMAP>(copy.release());
  };
  OwnedObject new_mask(stretched(mask.bitmap()));
  OwnedObject new_colour(stretched(colour.bitmap()));
  if (!new_mask || (colour && !new_colour)) return nullptr;
  ICONINFO result{TRUE, 0, 0, new_mask.bitmap(), new_colour.bitmap()};
  // CreateIconIndirect copies the bitmaps, so the holders may delete theirs; the caller destroys
  // the icon.
  return ::CreateIconIndirect(&result);
}

// Paints the gradient as draw::kGradientBands solid strips, each with its own brush. BandSpan sets
// a strip's two edges along the gradient, and a strip that comes out empty is skipped.
void CPPDrawManager::FillGradientBands(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool horizontal) {
  for (int band = 0; band < draw::kGradientBands; ++band) {
    RECT part = rect;
    if (horizontal) {
      draw::BandSpan(rect.left, rect.right - rect.left, band, reinterpret_cast<int*>(&part.left),
                     reinterpret_cast<int*>(&part.right));
      if (part.right <= part.left) continue;
    } else {
      draw::BandSpan(rect.top, rect.bottom - rect.top, band, reinterpret_cast<int*>(&part.top),
                     reinterpret_cast<int*>(&part.bottom));
      if (part.bottom <= part.top) continue;
    }
    OwnedObject brush(::CreateSolidBrush(draw::BandColour(from, to, band)));
    if (brush) ::FillRect(dc, &part, static_cast<HBRUSH>(brush.get()));
  }
}

// Kinds 1 and 2 run from begin to end, 3 and 4 run to end at the middle and back, 5 and 6 go
// through the middle colour; of these, odd kinds run across and even ones down. Kinds in the
// texture range are rendered, and every other kind is filled solid with begin.
void CPPDrawManager::FillBackground(HDC dc, const RECT& rect, int kind, COLORREF begin, COLORREF middle,
                                    COLORREF end, int noise, int tint) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  RECT first = rect, second = rect;
  // The second half takes the odd pixel: a width of 101 splits into 50 and 51, with no gap or
  // overlap.
  first.right = second.left = rect.left + width / 2;
  RECT top = rect, bottom = rect;
  top.bottom = bottom.top = rect.top + height / 2;
  switch (kind) {
    case 1: FillGradientBands(dc, rect, begin, end, true); return;
    case 2: FillGradientBands(dc, rect, begin, end, false); return;
    case 3:
      FillGradientBands(dc, first, begin, end, true);
      FillGradientBands(dc, second, end, begin, true);
      return;
    case 4:
      FillGradientBands(dc, top, begin, end, false);
      FillGradientBands(dc, bottom, end, begin, false);
      return;
    case 5:
      FillGradientBands(dc, first, begin, middle, true);
      FillGradientBands(dc, second, middle, end, true);
      return;
    case 6:
      FillGradientBands(dc, top, begin, middle, false);
      FillGradientBands(dc, bottom, middle, end, false);
      return;
    default: break;
  }
  if (kind >= draw::kFirstTexture && kind <= draw::kLastTexture) {
    if (width <= 0 || height <= 0 || !texture_.CreateIndexed(width, height)) return;
    draw::TexturePalette(begin, middle, end, tint, texture_.Palette());
    // One seed per fill: the same area looks the same at every paint.
    draw::TextureRandom random(0x5EED);
    draw::RenderTexture(kind, width, height, noise, texture_.Pixels(), texture_.Stride(), random);
    texture_.DrawAt(dc, rect.left, rect.top);
    return;
  }
  OwnedObject brush(::CreateSolidBrush(begin));
  if (brush) ::FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
}

void CPPDrawManager::DrawShadowAndImage(HDC dc, int x, int y, int width, int height, HBITMAP image, HBITMAP mask,
                                        HBITMAP shadow_source, unsigned flags, bool shadow, int dx, int dy,
                                        int blur_x, int blur_y) {
  // With a hard or soft flag the shadow is drawn at the offset and the image stays at (x, y);
  // without either, the offset moves the image itself.
  if (shadow) {
    if (flags & (draw::kEffectHardShadow | draw::kEffectSoftShadow)) {
      if (shadow_source)
        DrawSoftShadow(dc, x + dx, y + dy, width, height, shadow_source, (flags & draw::kEffectSoftShadow) != 0,
                       blur_x, blur_y);
    } else {
      x += dx, y += dy;
    }
  }
  MemoryDc memory(dc);
  if (!memory || !image) return;
  // Once alpha was seen, the image is blended by its own alpha and the mask is not used.
  if (alpha_seen_) {
    if (memory.Select(image)) BlendBitmapAlpha(memory, dc, x, y, width, height);
    return;
  }
  // A one-bit mask copied to a colour DC takes the text colour for 0 and the background colour for
  // 1. With black and white, AND clears the places where the mask is 0 and keeps the rest; OR then
  // adds the image, which must be black wherever the mask is 1 to leave the target unchanged
  // there.
  const COLORREF text = ::SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF back = ::SetBkColor(dc, RGB(255, 255, 255));
  if (mask && memory.Select(mask)) ::BitBlt(dc, x, y, width, height, memory, 0, 0, SRCAND);
  if (memory.Select(image)) ::BitBlt(dc, x, y, width, height, memory, 0, 0, SRCPAINT);
  ::SetTextColor(dc, text);
  ::SetBkColor(dc, back);
}

void CPPDrawManager::DrawBitmapWithEffects(HDC dc, int x, int y, int width, int height, HBITMAP bitmap,
                                           bool use_mask, COLORREF mask, unsigned flags, bool shadow, int dx, int dy,
                                           int blur_x, int blur_y, COLORREF colour) {
  // Must come before any MakeEffectBitmap of this draw, or a previous picture's result would
  // choose how this one is painted.
  alpha_seen_ = false;
  if (!bitmap || width <= 0 || height <= 0) return;
  OwnedObject copy(::CreateCompatibleBitmap(dc, width, height));
  if (!copy) return;
  {
    // The inner block ends both contexts, so `copy` is free to be selected again by
    // MakeEffectBitmap.
    MemoryDc source(dc), target(dc);
    if (!source || !target || !source.Select(bitmap) || !target.Select(copy.get())) return;
    SIZE size{};
    if (BitmapSize(bitmap, &size) && size.cx == width && size.cy == height) {
      ::BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
    } else {
      ::SetStretchBltMode(target, COLORONCOLOR);
      ::StretchBlt(target, 0, 0, width, height, source, 0, 0, size.cx, size.cy, SRCCOPY);
    }
  }
  OwnedObject mask_bitmap(MakeEffectBitmap(copy.bitmap(), width, height, draw::kEffectMask, use_mask, mask,
                                           RGB(255, 255, 255)));
  OwnedObject image(MakeEffectBitmap(copy.bitmap(), width, height, flags, use_mask, mask, colour));
  // Only a shaped shadow needs a bitmap of its own; a plain one just shifts the image.
  const bool shaped_shadow = shadow && (flags & (draw::kEffectHardShadow | draw::kEffectSoftShadow));
  OwnedObject shadow_source(shaped_shadow ? MakeEffectBitmap(copy.bitmap(), width, height, draw::kEffectMask,
                                                             use_mask, mask, draw::InvertOf(colour))
                                          : nullptr);
  DrawShadowAndImage(dc, x, y, width, height, image.bitmap(), mask_bitmap.bitmap(), shadow_source.bitmap(), flags,
                     shadow, dx, dy, blur_x, blur_y);
}

void CPPDrawManager::DrawIconWithEffects(HDC dc, int x, int y, int width, int height, HICON icon, unsigned flags,
                                         bool shadow, int dx, int dy, int blur_x, int blur_y, COLORREF colour) {
  alpha_seen_ = false;
  if (!icon || width <= 0 || height <= 0) return;
  SIZE size{};
  // Either way `working` is a new icon, or null, that has to be destroyed here; the caller's icon
  // is left alone.
  HICON working = IconSize(icon, &size) && size.cx == width && size.cy == height ? ::CopyIcon(icon)
                                                                                 : StretchIconTo(icon, width, height);
  if (!working) return;
  ICONINFO info{};
  // The bitmaps handed out here are copies and outlive `working`.
  const BOOL read = ::GetIconInfo(working, &info);
  ::DestroyIcon(working);
  if (!read) return;
  OwnedObject icon_colour(info.hbmColor), icon_mask(info.hbmMask);
  // Without a colour bitmap, or on request, the mask itself is the picture, with white as the
  // colour to mask out; the colour bitmap uses black for that.
  const bool single = (flags & draw::kEffectSingleColour) || !icon_colour;
  OwnedObject image(single ? MakeEffectBitmap(icon_mask.bitmap(), width, height, flags, true, RGB(255, 255, 255),
                                              colour)
                           : MakeEffectBitmap(icon_colour.bitmap(), width, height, flags, true, RGB(0, 0, 0),
                                              colour));
  const bool shaped_shadow = shadow && (flags & (draw::kEffectHardShadow | draw::kEffectSoftShadow));
  OwnedObject shadow_source(shaped_shadow ? MakeEffectBitmap(icon_mask.bitmap(), width, height, draw::kEffectMask,
                                                             true, RGB(255, 255, 255), draw::InvertOf(colour))
                                          : nullptr);
  DrawShadowAndImage(dc, x, y, width, height, image.bitmap(), icon_mask.bitmap(), shadow_source.bitmap(), flags,
                     shadow, dx, dy, blur_x, blur_y);
}

void CPPDrawManager::DrawStripCell(HDC dc, int x, int y, int width, int height, HBITMAP strip, int index,
                                   int cell_width, int cell_height, bool use_mask, COLORREF mask, unsigned flags,
                                   bool shadow, int dx, int dy, int blur_x, int blur_y, COLORREF colour) {
  SIZE size{};
  if (!strip || cell_width <= 0 || cell_height <= 0 || !BitmapSize(strip, &size)) return;
  const int columns = size.cx / cell_width, rows = size.cy / cell_height;
  // Cells count along the rows: in a 64 x 32 strip of 16 x 16 cells, index 5 is column 1, row 1,
  // copied from (16, 16). A partial cell at the edge is not counted, and an index outside 0 to 7
  // draws nothing there.
  if (columns == 0 || rows == 0 || index < 0 || index >= columns * rows) return;
  OwnedObject cell(::CreateCompatibleBitmap(dc, cell_width, cell_height));
  if (!cell) return;
  {
    MemoryDc source(dc), target(dc);
    if (!source || !target || !source.Select(strip) || !target.Select(cell.get())) return;
    ::BitBlt(target, 0, 0, cell_width, cell_height, source, cell_width * (index % columns),
             cell_height * (index / columns), SRCCOPY);
  }
  DrawBitmapWithEffects(dc, x, y, width, height, cell.bitmap(), use_mask, mask, flags, shadow, dx, dy, blur_x, blur_y,
                        colour);
}

// Puts the shadow source in one section and the target area in another, works out a darkening
// factor for each pixel from the source's blue byte, and copies the area back.
void CPPDrawManager::DrawSoftShadow(HDC dc, int x, int y, int width, int height, HBITMAP source, bool soft,
                                    int blur_x, int blur_y) {
  if (!source || width <= 0 || height <= 0) return;
  Pixel* shadow_bits = nullptr;
  Pixel* dst_bits = nullptr;
  OwnedObject shadow(CreateSection(dc, width, height, &shadow_bits));
  OwnedObject area(CreateSection(dc, width, height, &dst_bits));
  MemoryDc memory(dc), from(dc);
  if (!shadow || !area || !memory || !from || !memory.Select(shadow.get()) || !from.Select(source)) return;
  if (soft) {
    ::PatBlt(memory, 0, 0, width, height, WHITENESS);
    // Makes both blur sizes odd and at least 1, so there is a middle pixel: 4 becomes 5, 5 stays,
    // 0 becomes 1.
    blur_x = blur_x <= 0 ? 1 : blur_x | 1;
    blur_y = blur_y <= 0 ? 1 : blur_y | 1;
    SIZE size{};
    BitmapSize(source, &size);
    // The shape is shrunk to leave room for the blur: a width of 32 with a blur of 5 gives 27
    // columns from column 2 on, in a white border. If the blur takes up the whole width or height,
    // the section stays white.
    if (width - blur_x > 0 && height - blur_y > 0) {
      ::SetStretchBltMode(memory, COLORONCOLOR);
      ::StretchBlt(memory, blur_x / 2, blur_y / 2, width - blur_x, height - blur_y, from, 0, 0, size.cx, size.cy,
                   SRCCOPY);
    }
  } else {
    ::BitBlt(memory, 0, 0, width, height, from, 0, 0, SRCCOPY);
  }
  // The shadow shape is complete, so the same DC now takes the target area; shadow_bits stays
  // valid.
  memory.Select(area.get());
  ::BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
  ::GdiFlush();
  const size_t count = PixelCount(width, height);
  if (soft) {
    std::vector<std::uint8_t> blue(count);
    for (size_t i = 0; i < count; ++i) blue[i] = static_cast<std::uint8_t>(shadow_bits[i] & 0xFF);
    std::vector<double> factor(count);
    draw::ComputeBoxBlur(width, height, blue.data(), blur_x, blur_y, factor.data());
    for (size_t i = 0; i < count; ++i)
      if (factor[i] >= 0) dst_bits[i] = draw::DarkenBy(dst_bits[i], factor[i]);
  } else {
    // Without blur the blue byte is the factor: 255 gives 1.0, 0 gives 0.0.
    for (size_t i = 0; i < count; ++i) dst_bits[i] = draw::DarkenBy(dst_bits[i], (shadow_bits[i] & 0xFF) / 255.0);
  }
  ::BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
}

void CPPDrawManager::TileBitmap(HDC dst, int left, int top, int width, int height, HDC src, int src_x, int src_y,
                                int tile_width, int tile_height) {
  if (tile_width <= 0 || tile_height <= 0) return;  // no tile would ever move the loops on
  // The last column and row are cut at the edge: a width of 25 with tiles of 10 is filled by 10,
  // 10 and 5.
  for (int x = left; x < left + width; x += tile_width)
    for (int y = top; y < top + height; y += tile_height)
      ::BitBlt(dst, x, y, std::min(x + tile_width, left + width) - x, std::min(y + tile_height, top + height) - y,
               src, src_x, src_y, SRCCOPY);
}

void CPPDrawManager::DrawFrameRect(HDC dc, int left, int top, int right, int bottom, COLORREF top_left,
                                   COLORREF bottom_right, int style, int pen_width) {
  if (pen_width <= 0) return;
  const int half = pen_width / 2, w = pen_width;
  // Moves the lines in by half the pen, since a thick pen spreads to both sides of its line: a
  // width of 3 moves them by 1.
  const int l = left + half, t = top + half, r = right - half, b = bottom - half;
  OwnedObject first(::CreatePen(PenStyle(style), pen_width, top_left));
  if (!first) return;
  HGDIOBJ previous = ::SelectObject(dc, first.get());
  ::MoveToEx(dc, l, b, nullptr);
  ::LineTo(dc, l, t);
  ::LineTo(dc, r, t);
  // The inner frame sits 2 * w further in, which leaves a gap of one pen width between the two.
  if (style == kDouble) {
    ::MoveToEx(dc, l + 2 * w, b - 2 * w, nullptr);
    ::LineTo(dc, l + 2 * w, t + 2 * w);
    ::LineTo(dc, r - 2 * w, t + 2 * w);
  }
  // With equal colours, or if the second pen fails, the first pen stays selected for the other two
  // sides. LineTo leaves out its end point, so the second pass starts at (r, t), where the first
  // one stopped short, and stops short of (l, b), where the first began.
  OwnedObject second(bottom_right != top_left ? ::CreatePen(PenStyle(style), pen_width, bottom_right) : nullptr);
  if (second) ::SelectObject(dc, second.get());
  ::MoveToEx(dc, r, t, nullptr);
  ::LineTo(dc, r, b);
  ::LineTo(dc, l, b);
  if (style == kDouble) {
    ::MoveToEx(dc, r - 2 * w, t + 2 * w, nullptr);
    ::LineTo(dc, r - 2 * w, b - 2 * w);
    ::LineTo(dc, l + 2 * w, b - 2 * w);
  }
  ::SelectObject(dc, previous);
}

void CPPDrawManager::DrawStyledLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int style,
                                    int pen_width) {
  if (pen_width <= 0) return;
  OwnedObject pen(::CreatePen(PenStyle(style), pen_width, colour));
  if (!pen) return;
  HGDIOBJ previous = ::SelectObject(dc, pen.get());
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  if (style == kDouble) {
    // The second line is shifted across a straight one: with a pen of 1, a horizontal line at y =
    // 10 gets its twin at y = 12, a vertical one moves in x, and a slanted one in both.
    const int down = x1 == x2 ? 0 : 2 * pen_width;
    const int right = y1 == y2 ? 0 : 2 * pen_width;
    ::MoveToEx(dc, x1 + right, y1 + down, nullptr);
    ::LineTo(dc, x2 + right, y2 + down);
  }
  ::SelectObject(dc, previous);
}
