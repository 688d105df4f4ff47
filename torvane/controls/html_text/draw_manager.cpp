/*
 * Draws pictures, shadows, backgrounds and lines with GDI, working on raw pixels in 32-bit
 * sections where GDI has no matching operation. A strip cell is cut out and handed on as a bitmap;
 * a bitmap is first scaled to its final size, while an icon is copied or stretched and split into
 * its colour and mask. MakeEffectBitmap then turns these into image, mask and shadow source, which
 * DrawShadowAndImage puts on the target. The instance keeps two things between steps: alpha_seen_,
 * reset at the start of a bitmap or icon draw and read when the image is composed, and texture_,
 * rebuilt for each texture fill.
 */
#include "torvane/controls/html_text/draw_manager.h"

#include "platform/ui/gdi.h"

#include <algorithm>
#include <vector>

namespace {

using draw::Pixel;

// A 32-bit section of width x height, bottom row first, into *section; *bits gets its pixels.
void CreateSection(HDC dc, int width, int height, Pixel** bits, CBitmap* section) {
  // A positive height makes the rows run bottom-up. Sections of equal size therefore share one
  // layout, and index i is the same pixel in each of them.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height);
  void* pixels = nullptr;
  // On failure *bits keeps the caller's null and the section stays empty, so callers test the
  // section's handle or whether a memory DC holds it.
  if (!section->Attach(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0))) return;
  if (!pixels) {
    section->DeleteObject();
    return;
  }
  *bits = static_cast<Pixel*>(pixels);
}

// Both factors are widened before multiplying: 50000 x 50000 is 2,500,000,000, more than an int
// holds.
size_t PixelCount(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height); }

int PenStyle(int style) {
  switch (style) {
    case CPPDrawManager::kDash: return PS_DASH;
    case CPPDrawManager::kDot: return PS_DOT;
    case CPPDrawManager::kDashDot: return PS_DASHDOT;
    case CPPDrawManager::kDashDotDot: return PS_DASHDOTDOT;
    // kDouble lands here too: its lines are solid, and the frame and line methods add the parallel
    // one themselves.
    default: return PS_SOLID;
  }
}

// Two sections in one memory DC: the source's area and the destination's, mixed by `mix` into the destination.
template <class Mix>
void BlendSections(HDC src, HDC dst, int x, int y, int width, int height, Mix mix) {
  if (width <= 0 || height <= 0) return;
  Pixel* src_bits = nullptr;
  Pixel* dst_bits = nullptr;
  CBitmap src_section, dst_section;
  CreateSection(src, width, height, &src_bits, &src_section);
  CreateSection(dst, width, height, &dst_bits, &dst_section);
  if (!src_section.m_hObject || !dst_section.m_hObject) return;
  {
    // The source area is read from (0, 0) of src, whereas the destination area comes from (x, y)
    // of dst. The inner scope ends this DC before the pixels are mixed.
    CMemDC source(dst, src_section);
    if (!source.HoldsBitmap()) return;
    ::BitBlt(source, 0, 0, width, height, src, 0, 0, SRCCOPY);
  }
  CMemDC memory(dst, dst_section);
  ::BitBlt(memory, 0, 0, width, height, dst, x, y, SRCCOPY);
  ::GdiFlush();
  // GDI batches its calls, so the flush above must come before this loop; otherwise it could read
  // pixels that the BitBlt calls have not written yet. The mix gets the destination pixel first.
  for (size_t i = 0, n = PixelCount(width, height); i < n; ++i) dst_bits[i] = mix(dst_bits[i], src_bits[i]);
  ::BitBlt(dst, x, y, width, height, memory, 0, 0, SRCCOPY);
}

}  // namespace

bool CPPDrawManager::IconSize(HICON icon, SIZE* size) {
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return false;
  // GetIconInfo hands out copies of both bitmaps: they are ours to delete.
  CBitmap colour, mask;
  colour.Attach(info.hbmColor);
  mask.Attach(info.hbmMask);
  // An icon's hot spot is its centre, so doubling it gives the size: a hot spot of (16, 16) means
  // 32 x 32.
  size->cx = 2 * static_cast<LONG>(info.xHotspot);
  size->cy = 2 * static_cast<LONG>(info.yHotspot);
  return true;
}

bool CPPDrawManager::BitmapSize(HBITMAP bitmap, SIZE* size) {
  BITMAP info{};
  // GetObject returns 0 for a handle it cannot read, and *size is then left untouched.
  if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info)) return false;
  size->cx = info.bmWidth;
  size->cy = info.bmHeight;
  return true;
}

void CPPDrawManager::BlendBitmapPercent(HDC src, HDC dst, int x, int y, int width, int height, int percent) {
  // At full strength nothing of the destination remains, so a plain copy does and no sections are
  // needed.
  if (percent >= 100) {
    ::BitBlt(dst, x, y, width, height, src, 0, 0, SRCCOPY);
    return;
  }
  // For 25 percent the two weights handed to the mix are 0.25 and 0.75.
  const double p = percent / 100.0;
  BlendSections(src, dst, x, y, width, height, [p](Pixel d, Pixel s) { return draw::MixColors(d, s, p, 1.0 - p); });
}

void CPPDrawManager::BlendBitmapAlpha(HDC src, HDC dst, int x, int y, int width, int height) {
  BlendSections(src, dst, x, y, width, height, [](Pixel d, Pixel s) {
    // The top byte of the source pixel is its alpha: 0 gives 0.0, 255 gives 1.0 and 51 gives 0.2.
    const double a = (s >> 24) / 255.0;
    return draw::MixColors(d, s, a, 1.0 - a);
  });
}

// Copies the bitmap into a 32-bit section, whatever its own depth, and rewrites each pixel there
// through EffectPixel. The area is taken 1:1 from the top left corner, so the bitmap must already
// have the wanted size. Not static because the pixel step can set alpha_seen_, which decides later
// how the image is composed.
HBITMAP CPPDrawManager::MakeEffectBitmap(HBITMAP bitmap, int width, int height, unsigned flags, bool use_mask,
                                         COLORREF mask, COLORREF fill) {
  if (!bitmap || width <= 0 || height <= 0) return nullptr;
  CClientDC screen(HWND_DESKTOP);
  Pixel* bits = nullptr;
  CBitmap section;
  CreateSection(screen, width, height, &bits, &section);
  {
    // Both contexts end with this scope, so the section is no longer selected when its pixels are
    // edited and its handle is given away.
    CMemDC source(screen, bitmap), target(screen, section);
    if (!source.HoldsBitmap() || !target.HoldsBitmap()) return nullptr;
    ::BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
  }
  ::GdiFlush();
  const Pixel mask_pixel = draw::PixelOf(mask);
  const Pixel fill_pixel = draw::PixelOf(fill);
  for (size_t i = 0, n = PixelCount(width, height); i < n; ++i)
    bits[i] = draw::EffectPixel(bits[i], flags, use_mask, mask_pixel, fill_pixel, &alpha_seen_);
  // Detach stops the local CBitmap from deleting the section; the caller has to attach or delete
  // the handle.
  return static_cast<HBITMAP>(section.Detach());
}

// Returns a new icon that the caller must destroy, or null on failure. Mask and colour bitmap are
// stretched separately and then joined again.
HICON CPPDrawManager::StretchIconTo(HICON icon, int width, int height) {
  ICONINFO info{};
  if (!icon || width <= 0 || height <= 0 || !::GetIconInfo(icon, &info)) return nullptr;
  // GetIconInfo hands out copies of both bitmaps: they are ours to delete.
  CBitmap colour, mask;
  colour.Attach(info.hbmColor);
  mask.Attach(info.hbmMask);
  const int from_width = 2 * static_cast<int>(info.xHotspot), from_height = 2 * static_cast<int>(info.yHotspot);
  // Each copy is made in contexts of its own, so no bitmap is still selected when the icon is built from them.
  auto stretched = [&](HBITMAP original, CBitmap* copy) {
    BITMAP form{};
    if (!original || !::GetObjectW(original, sizeof form, &form)) return;
    // The copy keeps the planes and bit depth of the original, so a one-bit mask stays a one-bit
    // mask. COLORONCOLOR below drops surplus rows and columns instead of combining them with their
    // neighbours.
    copy->Attach(::CreateBitmap(width, height, form.bmPlanes, form.bmBitsPixel, nullptr));
    CClientDC screen(HWND_DESKTOP);
    CMemDC source(screen, original), target(screen, *copy);
    if (!source.HoldsBitmap() || !target.HoldsBitmap()) {
      copy->DeleteObject();
      return;
    }
    ::SetStretchBltMode(target, COLORONCOLOR);
    ::StretchBlt(target, 0, 0, width, height, source, 0, 0, from_width, from_height, SRCCOPY);
  };
  CBitmap new_mask, new_colour;
  stretched(mask, &new_mask);
  stretched(colour, &new_colour);
  // The mask copy is required. A missing colour copy is accepted only when the icon had no colour
  // bitmap to start with.
  if (!new_mask.m_hObject || (colour.m_hObject && !new_colour.m_hObject)) return nullptr;
  // CreateIconIndirect copies both bitmaps, so the local ones can be deleted on return. The zero
  // hot spot does not matter, as it is ignored for icons.
  ICONINFO result{TRUE, 0, 0, new_mask, new_colour};
  return ::CreateIconIndirect(&result);
}

// Paints the gradient as a row of solid strips, one brush for each. BandSpan sets the two edges
// along the gradient, while the other two keep the values of rect.
void CPPDrawManager::FillGradientBands(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool horizontal) {
  for (int band = 0; band < draw::kGradientBands; ++band) {
    RECT part = rect;
    if (horizontal) {
      draw::BandSpan(rect.left, rect.right - rect.left, band, reinterpret_cast<int*>(&part.left),
                     reinterpret_cast<int*>(&part.right));
      // A rectangle with fewer pixels than there are bands leaves some bands empty, and those are
      // skipped before a brush is made.
      if (part.right <= part.left) continue;
    } else {
      draw::BandSpan(rect.top, rect.bottom - rect.top, band, reinterpret_cast<int*>(&part.top),
                     reinterpret_cast<int*>(&part.bottom));
      if (part.bottom <= part.top) continue;
    }
    CBrush brush(draw::BandColour(from, to, band));
    if (brush.m_hObject) ::FillRect(dc, &part, brush);
  }
}

// Kinds 1 to 6 are gradients, the texture range is rendered pixel by pixel, and the rest is filled
// with begin. Only textures use middle together with noise and tint.
void CPPDrawManager::FillBackground(HDC dc, const RECT& rect, int kind, COLORREF begin, COLORREF middle,
                                    COLORREF end, int noise, int tint) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  RECT first = rect, second = rect;
  // Both halves share one edge, so there is neither gap nor overlap. With an odd size the second
  // half gets the extra pixel: a width of 5 splits into 2 and 3.
  first.right = second.left = rect.left + width / 2;
  RECT top = rect, bottom = rect;
  top.bottom = bottom.top = rect.top + height / 2;
  switch (kind) {
    case 1: FillGradientBands(dc, rect, begin, end, true); return;
    case 2: FillGradientBands(dc, rect, begin, end, false); return;
    // Kinds 3 and 4 run to end in the middle and back to begin; kinds 5 and 6 pass through middle
    // on the way to end.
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
    // CreateIndexed drops the earlier picture and its section, so the palette written next is the
    // one DrawAt uses. When no block can be had the area stays unpainted, without falling back to
    // the solid fill.
    if (width <= 0 || height <= 0 || !texture_.CreateIndexed(width, height)) return;
    draw::TexturePalette(begin, middle, end, tint, texture_.Palette());
    // One seed per fill: the same area looks the same at every paint.
    draw::TextureRandom random(0x5EED);
    draw::RenderTexture(kind, width, height, noise, texture_.Pixels(), texture_.Stride(), random);
    texture_.DrawAt(dc, rect.left, rect.top);
    return;
  }
  CBrush brush(begin);
  if (brush.m_hObject) ::FillRect(dc, &rect, brush);
}

// Puts the shadow down first so that the image covers it. With a hard or soft flag the shadow is a
// shape of its own at (dx, dy) and the image stays in place.
void CPPDrawManager::DrawShadowAndImage(HDC dc, int x, int y, int width, int height, HBITMAP image, HBITMAP mask,
                                        HBITMAP shadow_source, unsigned flags, bool shadow, int dx, int dy,
                                        int blur_x, int blur_y) {
  if (shadow) {
    if (flags & (draw::kEffectHardShadow | draw::kEffectSoftShadow)) {
      if (shadow_source)
        DrawSoftShadow(dc, x + dx, y + dy, width, height, shadow_source, (flags & draw::kEffectSoftShadow) != 0,
                       blur_x, blur_y);
    } else {
      // Without a shape flag the offset moves the image itself: x = 10 with dx = 3 draws it at 13.
      x += dx, y += dy;
    }
  }
  if (!image) return;
  // An image with per-pixel alpha is blended by it, and the mask is not used.
  if (alpha_seen_) {
    CMemDC memory(dc, image);
    if (memory.HoldsBitmap()) BlendBitmapAlpha(memory, dc, x, y, width, height);
    return;
  }
  // A one-bit mask is drawn with the DC's text colour for its 0 bits and the background colour for
  // its 1 bits, so these must be black and white here. The old colours are put back at the end.
  const COLORREF text = ::SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF back = ::SetBkColor(dc, RGB(255, 255, 255));
  // Where the mask is white the AND keeps the destination, and where it is black it clears it. The
  // OR then adds the image: 0x336699 under a black mask pixel becomes 0, then 0x102030 from an
  // image pixel of 0x102030. The order cannot be swapped.
  if (mask) {
    CMemDC memory(dc, mask);
    if (memory.HoldsBitmap()) ::BitBlt(dc, x, y, width, height, memory, 0, 0, SRCAND);
  }
  {
    CMemDC memory(dc, image);
    if (memory.HoldsBitmap()) ::BitBlt(dc, x, y, width, height, memory, 0, 0, SRCPAINT);
  }
  ::SetTextColor(dc, text);
  ::SetBkColor(dc, back);
}

void CPPDrawManager::DrawBitmapWithEffects(HDC dc, int x, int y, int width, int height, HBITMAP bitmap,
                                           bool use_mask, COLORREF mask, unsigned flags, bool shadow, int dx, int dy,
                                           int blur_x, int blur_y, COLORREF colour) {
  // Cleared before any early return, so AlphaSeen does not report the previous picture when this
  // one is not drawn.
  alpha_seen_ = false;
  if (!bitmap || width <= 0 || height <= 0) return;
  CBitmap copy;
  // Scaling happens once, into this copy. Mask, image and shadow source are all made from it and
  // so match pixel for pixel.
  if (!copy.Attach(::CreateCompatibleBitmap(dc, width, height))) return;
  {
    CMemDC source(dc, bitmap), target(dc, copy);
    if (!source.HoldsBitmap() || !target.HoldsBitmap()) return;
    SIZE size{};
    if (BitmapSize(bitmap, &size) && size.cx == width && size.cy == height) {
      ::BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
    } else {
      ::SetStretchBltMode(target, COLORONCOLOR);
      ::StretchBlt(target, 0, 0, width, height, source, 0, 0, size.cx, size.cy, SRCCOPY);
    }
  }
  CBitmap mask_bitmap, image, shadow_source;
  mask_bitmap.Attach(MakeEffectBitmap(copy, width, height, draw::kEffectMask, use_mask, mask, RGB(255, 255, 255)));
  image.Attach(MakeEffectBitmap(copy, width, height, flags, use_mask, mask, colour));
  // A shadow without a shape flag only shifts the image, so no shadow source is made for it.
  const bool shaped_shadow = shadow && (flags & (draw::kEffectHardShadow | draw::kEffectSoftShadow));
  if (shaped_shadow) {
    shadow_source.Attach(
        MakeEffectBitmap(copy, width, height, draw::kEffectMask, use_mask, mask, draw::InvertOf(colour)));
  }
  DrawShadowAndImage(dc, x, y, width, height, image, mask_bitmap, shadow_source, flags, shadow, dx, dy, blur_x,
                     blur_y);
}

void CPPDrawManager::DrawIconWithEffects(HDC dc, int x, int y, int width, int height, HICON icon, unsigned flags,
                                         bool shadow, int dx, int dy, int blur_x, int blur_y, COLORREF colour) {
  alpha_seen_ = false;
  if (!icon || width <= 0 || height <= 0) return;
  SIZE size{};
  // Either branch yields an icon made here, so it can be destroyed below without touching the
  // caller's icon.
  HICON working = IconSize(icon, &size) && size.cx == width && size.cy == height ? ::CopyIcon(icon)
                                                                                 : StretchIconTo(icon, width, height);
  if (!working) return;
  ICONINFO info{};
  // The result is kept until the working icon is destroyed, so the icon is freed whether or not it
  // could be read.
  const BOOL read = ::GetIconInfo(working, &info);
  ::DestroyIcon(working);
  if (!read) return;
  CBitmap icon_colour, icon_mask, image, shadow_source;
  icon_colour.Attach(info.hbmColor);
  icon_mask.Attach(info.hbmMask);
  // In the single colour case, or without a colour bitmap, the icon's mask serves as the picture,
  // with its white pixels as the mask colour. Otherwise the colour bitmap is used with black as
  // the mask colour.
  const bool single = (flags & draw::kEffectSingleColour) || !icon_colour.m_hObject;
  image.Attach(single ? MakeEffectBitmap(icon_mask, width, height, flags, true, RGB(255, 255, 255), colour)
                      : MakeEffectBitmap(icon_colour, width, height, flags, true, RGB(0, 0, 0), colour));
  const bool shaped_shadow = shadow && (flags & (draw::kEffectHardShadow | draw::kEffectSoftShadow));
  if (shaped_shadow) {
    shadow_source.Attach(MakeEffectBitmap(icon_mask, width, height, draw::kEffectMask, true, RGB(255, 255, 255),
                                          draw::InvertOf(colour)));
  }
  DrawShadowAndImage(dc, x, y, width, height, image, icon_mask, shadow_source, flags, shadow, dx, dy, blur_x,
                     blur_y);
}

void CPPDrawManager::DrawStripCell(HDC dc, int x, int y, int width, int height, HBITMAP strip, int index,
                                   int cell_width, int cell_height, bool use_mask, COLORREF mask, unsigned flags,
                                   bool shadow, int dx, int dy, int blur_x, int blur_y, COLORREF colour) {
  SIZE size{};
  if (!strip || cell_width <= 0 || cell_height <= 0 || !BitmapSize(strip, &size)) return;
  // Only whole cells count, and they are numbered row by row. A strip of 70 x 32 with 16 x 16
  // cells has 4 columns and 2 rows, so index 5 is column 1, row 1, taken from (16, 16).
  const int columns = size.cx / cell_width, rows = size.cy / cell_height;
  if (columns == 0 || rows == 0 || index < 0 || index >= columns * rows) return;
  CBitmap cell;
  if (!cell.Attach(::CreateCompatibleBitmap(dc, cell_width, cell_height))) return;
  {
    CMemDC source(dc, strip), target(dc, cell);
    if (!source.HoldsBitmap() || !target.HoldsBitmap()) return;
    ::BitBlt(target, 0, 0, cell_width, cell_height, source, cell_width * (index % columns),
             cell_height * (index / columns), SRCCOPY);
  }
  // The cell is cut at its own size; any scaling to width x height is left to this call.
  DrawBitmapWithEffects(dc, x, y, width, height, cell, use_mask, mask, flags, shadow, dx, dy, blur_x, blur_y,
                        colour);
}

void CPPDrawManager::DrawSoftShadow(HDC dc, int x, int y, int width, int height, HBITMAP source, bool soft,
                                    int blur_x, int blur_y) {
  if (!source || width <= 0 || height <= 0) return;
  Pixel* shadow_bits = nullptr;
  Pixel* dst_bits = nullptr;
  CBitmap shadow, area;
  CreateSection(dc, width, height, &shadow_bits, &shadow);
  CreateSection(dc, width, height, &dst_bits, &area);
  if (!area.m_hObject) return;
  CMemDC memory(dc, shadow), from(dc, source);
  if (!memory.HoldsBitmap() || !from.HoldsBitmap()) return;
  if (soft) {
    ::PatBlt(memory, 0, 0, width, height, WHITENESS);
    // Setting the lowest bit makes the blur sizes odd: 4 becomes 5, 5 stays 5, and 0 or less
    // becomes 1.
    blur_x = blur_x <= 0 ? 1 : blur_x | 1;
    blur_y = blur_y <= 0 ? 1 : blur_y | 1;
    SIZE size{};
    BitmapSize(source, &size);
    // The shape is shrunk to leave room for the blur: width 40 with blur 5 gives 35 pixels
    // starting at 2. If the blur takes up the whole width or height, no shape is drawn and the
    // area stays white.
    if (width - blur_x > 0 && height - blur_y > 0) {
      ::SetStretchBltMode(memory, COLORONCOLOR);
      ::StretchBlt(memory, blur_x / 2, blur_y / 2, width - blur_x, height - blur_y, from, 0, 0, size.cx, size.cy,
                   SRCCOPY);
    }
  } else {
    ::BitBlt(memory, 0, 0, width, height, from, 0, 0, SRCCOPY);
  }
  CMemDC on_area(dc, area);
  ::BitBlt(on_area, 0, 0, width, height, dc, x, y, SRCCOPY);
  ::GdiFlush();
  const size_t count = PixelCount(width, height);
  if (soft) {
    std::vector<std::uint8_t> blue(count);
    // The blur works on one byte per pixel, so only the blue channel is taken out.
    for (size_t i = 0; i < count; ++i) blue[i] = static_cast<std::uint8_t>(shadow_bits[i] & 0xFF);
    std::vector<double> factor(count);
    draw::ComputeBoxBlur(width, height, blue.data(), blur_x, blur_y, factor.data());
    for (size_t i = 0; i < count; ++i)
      if (factor[i] >= 0) dst_bits[i] = draw::DarkenBy(dst_bits[i], factor[i]);
  } else {
    // The hard shadow uses the blue channel directly as the factor: 255 gives 1.0 and 51 gives
    // 0.2.
    for (size_t i = 0; i < count; ++i) dst_bits[i] = draw::DarkenBy(dst_bits[i], (shadow_bits[i] & 0xFF) / 255.0);
  }
  ::BitBlt(dc, x, y, width, height, on_area, 0, 0, SRCCOPY);
}

void CPPDrawManager::TileBitmap(HDC dst, int left, int top, int width, int height, HDC src, int src_x, int src_y,
                                int tile_width, int tile_height) {
  if (tile_width <= 0 || tile_height <= 0) return;  // no tile would ever move the loops on
  // The last column and row are cut off at the area's edge: width 50 with tiles of 20 draws 20, 20
  // and 10. Each tile starts again at (src_x, src_y).
  for (int x = left; x < left + width; x += tile_width)
    for (int y = top; y < top + height; y += tile_height)
      ::BitBlt(dst, x, y, std::min(x + tile_width, left + width) - x, std::min(y + tile_height, top + height) - y,
               src, src_x, src_y, SRCCOPY);
}

void CPPDrawManager::DrawFrameRect(HDC dc, int left, int top, int right, int bottom, COLORREF top_left,
                                   COLORREF bottom_right, int style, int pen_width) {
  if (pen_width <= 0) return;
  const int half = pen_width / 2, w = pen_width;
  // A pen draws centred on its path, so the path moves in by half the pen width: a pen of 3 moves
  // it by 1. With a pen of 1 the lines lie on right and bottom themselves.
  const int l = left + half, t = top + half, r = right - half, b = bottom - half;
  CPen first(PenStyle(style), pen_width, top_left);
  if (!first.m_hObject) return;
  CPen second;
  if (bottom_right != top_left) second.CreatePen(PenStyle(style), pen_width, bottom_right);
  // Declared after both pens so that it ends before them, as a pen should not be deleted while
  // selected.
  ScopedSelection selected(dc, first);
  ::MoveToEx(dc, l, b, nullptr);
  ::LineTo(dc, l, t);
  ::LineTo(dc, r, t);
  // The inner frame lies two pen widths further in, which leaves a gap of one pen width between
  // the lines.
  if (style == kDouble) {
    ::MoveToEx(dc, l + 2 * w, b - 2 * w, nullptr);
    ::LineTo(dc, l + 2 * w, t + 2 * w);
    ::LineTo(dc, r - 2 * w, t + 2 * w);
  }
  // With equal colours there is no second pen, and the first one also draws the right and bottom
  // sides.
  if (second.m_hObject) ::SelectObject(dc, second);
  ::MoveToEx(dc, r, t, nullptr);
  ::LineTo(dc, r, b);
  ::LineTo(dc, l, b);
  if (style == kDouble) {
    ::MoveToEx(dc, r - 2 * w, t + 2 * w, nullptr);
    ::LineTo(dc, r - 2 * w, b - 2 * w);
    ::LineTo(dc, l + 2 * w, b - 2 * w);
  }
}

void CPPDrawManager::DrawStyledLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int style,
                                    int pen_width) {
  if (pen_width <= 0) return;
  CPen pen(PenStyle(style), pen_width, colour);
  if (!pen.m_hObject) return;
  ScopedSelection selected(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  if (style == kDouble) {
    // The parallel line of a horizontal one moves down only, that of a vertical one right only.
    // With a pen of 1, a line at y = 10 gets its partner at y = 12.
    const int down = x1 == x2 ? 0 : 2 * pen_width;
    const int right = y1 == y2 ? 0 : 2 * pen_width;
    ::MoveToEx(dc, x1 + right, y1 + down, nullptr);
    ::LineTo(dc, x2 + right, y2 + down);
  }
}
