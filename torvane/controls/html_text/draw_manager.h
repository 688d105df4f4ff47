// CPPDrawManager: the drawing effects on device contexts, bitmaps and icons that the HTML-like text drawer and its
// tooltip use: blending, effect bitmaps (grey, darker, lighter, single colour, inverted), hard and soft shadows,
// gradient and texture backgrounds, tiles, strip cells, styled frames and lines. Every bitmap, icon, section and
// context it makes is released before it returns; any creation that fails draws nothing.
#pragma once

#include "torvane/controls/html_text/ce_x_dib.h"
#include "torvane/controls/logic/draw_pixels.h"

#include <windows.h>

class CPPDrawManager {
 public:
  CPPDrawManager() = default;
  CPPDrawManager(const CPPDrawManager&) = delete;
  CPPDrawManager& operator=(const CPPDrawManager&) = delete;
  virtual ~CPPDrawManager() = default;

  // Background kinds of FillBackground beyond the gradients 1 ... 6; 0 and anything above 15 is a solid fill.
  enum { kSolid = 0, kNoise = 7, kMetal = 15 };
  // Pen style codes of the frames and lines; 6 draws a second, parallel line.
  enum { kDash = 2, kDot = 3, kDashDot = 4, kDashDotDot = 5, kDouble = 6 };

  // (2 x hot spot x, 2 x hot spot y); false (nothing written) when the icon cannot be read.
  static bool IconSize(HICON icon, SIZE* size);
  static bool BitmapSize(HBITMAP bitmap, SIZE* size);

  static void BlendBitmapPercent(HDC src, HDC dst, int x, int y, int width, int height, int percent);
  static void BlendBitmapAlpha(HDC src, HDC dst, int x, int y, int width, int height);
  // A new width x height 32-bit section of the bitmap's pixels after the effect flags, owned by the caller.
  HBITMAP MakeEffectBitmap(HBITMAP bitmap, int width, int height, unsigned flags, bool use_mask, COLORREF mask,
                           COLORREF fill);
  static HICON StretchIconTo(HICON icon, int width, int height);

  static void FillGradientBands(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool horizontal);
  void FillBackground(HDC dc, const RECT& rect, int kind, COLORREF begin, COLORREF middle, COLORREF end, int noise,
                      int tint);

  void DrawBitmapWithEffects(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, bool use_mask,
                             COLORREF mask, unsigned flags, bool shadow, int shadow_dx, int shadow_dy, int blur_x,
                             int blur_y, COLORREF colour);
  void DrawIconWithEffects(HDC dc, int x, int y, int width, int height, HICON icon, unsigned flags, bool shadow,
                           int shadow_dx, int shadow_dy, int blur_x, int blur_y, COLORREF colour);
  void DrawStripCell(HDC dc, int x, int y, int width, int height, HBITMAP strip, int index, int cell_width,
                     int cell_height, bool use_mask, COLORREF mask, unsigned flags, bool shadow, int shadow_dx,
                     int shadow_dy, int blur_x, int blur_y, COLORREF colour);
  // Darkens (x, y, width, height) of dc by the shadow source's blue channel (white leaves it); soft: blurred.
  static void DrawSoftShadow(HDC dc, int x, int y, int width, int height, HBITMAP source, bool soft, int blur_x,
                             int blur_y);
  static void TileBitmap(HDC dst, int left, int top, int width, int height, HDC src, int src_x, int src_y,
                         int tile_width, int tile_height);
  static void DrawFrameRect(HDC dc, int left, int top, int right, int bottom, COLORREF top_left,
                            COLORREF bottom_right, int style, int pen_width);
  static void DrawStyledLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int style, int pen_width);

  // Set while the last bitmap or icon drawn carried per-pixel alpha.
  bool AlphaSeen() const { return alpha_seen_; }

  // The names and argument orders the HTML drawer and its tooltip call.
  static bool MeasureBitmap(HBITMAP bitmap, SIZE* size) { return BitmapSize(bitmap, size); }
  static bool MeasureIcon(HICON icon, SIZE* size) { return IconSize(icon, size); }
  void PaintBitmap(int width, int height, HDC dc, int x, int y, HBITMAP bitmap, bool use_mask, COLORREF mask,
                   unsigned flags, bool shadow, int dx, int dy, int blur_x, int blur_y, COLORREF colour) {
    DrawBitmapWithEffects(dc, x, y, width, height, bitmap, use_mask, mask, flags, shadow, dx, dy, blur_x, blur_y,
                          colour);
  }
  void PaintIcon(unsigned flags, int width, int height, HDC dc, int x, int y, HICON icon, bool shadow, int dx, int dy,
                 int blur_x, int blur_y, COLORREF colour) {
    DrawIconWithEffects(dc, x, y, width, height, icon, flags, shadow, dx, dy, blur_x, blur_y, colour);
  }
  void PaintStripItem(HDC dc, int x, int y, int width, int height, HBITMAP strip, int index, int item_width,
                      int item_height, bool use_mask, COLORREF mask, unsigned flags, bool shadow, int dx, int dy,
                      int blur_x, int blur_y, COLORREF colour) {
    DrawStripCell(dc, x, y, width, height, strip, index, item_width, item_height, use_mask, mask, flags, shadow, dx,
                  dy, blur_x, blur_y, colour);
  }
  void PaintBackgroundEffect(const RECT& rect, HDC dc, int code, COLORREF begin, COLORREF middle, COLORREF end,
                             int granularity, int colouring) {
    FillBackground(dc, rect, code, begin, middle, end, granularity, colouring);
  }
  static void PaintTiled(int x, int y, int width, int height, HDC dst, HDC src, int src_x, int src_y, int tile_width,
                         int tile_height) {
    TileBitmap(dst, x, y, width, height, src, src_x, src_y, tile_width, tile_height);
  }
  static void PaintBlended(HDC src, HDC dst, int x, int y, int width, int height, int percent) {
    BlendBitmapPercent(src, dst, x, y, width, height, percent);
  }
  static void PaintMaskShadow(int height, HDC dc, int x, int y, int width, HBITMAP mask, bool gradient, int blur_x,
                              int blur_y) {
    DrawSoftShadow(dc, x, y, width, height, mask, gradient, blur_x, blur_y);
  }
  static void StrokeLine(int pen_width, int x1, HDC dc, int y1, int x2, int y2, COLORREF colour, int type) {
    DrawStyledLine(dc, x1, y1, x2, y2, colour, type, pen_width);
  }
  static void StrokeFrame(int left, HDC dc, int top, int right, int bottom, COLORREF first, COLORREF second, int type,
                          int pen_width) {
    DrawFrameRect(dc, left, top, right, bottom, first, second, type, pen_width);
  }

 private:
  void DrawShadowAndImage(HDC dc, int x, int y, int width, int height, HBITMAP image, HBITMAP mask,
                          HBITMAP shadow_source, unsigned flags, bool shadow, int dx, int dy, int blur_x, int blur_y);

  CCeXDib texture_;
  bool alpha_seen_ = false;
};
