// Drawing helpers of the flat menus: a double buffer over part of a device context, scoped selections of pens,
// brushes and fonts, a banded horizontal gradient, the soft four-pixel shadow and the screen capture under a menu.
#pragma once

#include "platform/ui/gdi.h"

namespace torvane {

// What the system is, as the menus ask it (0 when the query failed): 1 Win32s, 2 the Windows 95 family, 3 Windows 98,
// 4 Windows Me, 5 any other NT-family version, 6 NT 4, 7 Windows 2000, 8 Windows XP.
int GetWindowsVersionCode();

// A bitmap of the screen area (screen coordinates); null when it cannot be made. The caller deletes it.
HBITMAP CaptureScreenArea(const RECT& rect);

// Drawing goes into a memory context at the target's coordinates and is copied to the target in one transfer when
// the buffer ends. The bitmap covers everything from the origin to the rectangle's far corner; an empty rectangle
// means the target's clip box.
class CBufferDC : public CDC {
 public:
  CBufferDC(const RECT& rect, CDC* target);
  ~CBufferDC() override;

 private:
  CDC* target_;
  CRect rect_;
  CBitmap bitmap_;
  HGDIOBJ previous_bitmap_ = nullptr;
};

// A 1-pixel solid pen selected for the life of the object.
class ScopedPen {
 public:
  ScopedPen(CDC* dc, COLORREF color);
  ~ScopedPen();
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;
  void SetColor(COLORREF color);

 private:
  CDC* dc_;
  CPen pen_;
  HGDIOBJ previous_;
};

// A solid brush, or the stock null brush for the colour -1 (CLR_INVALID), selected for the life of the object.
class ScopedBrush {
 public:
  ScopedBrush(CDC* dc, COLORREF color);
  ~ScopedBrush();
  ScopedBrush(const ScopedBrush&) = delete;
  ScopedBrush& operator=(const ScopedBrush&) = delete;

 private:
  CDC* dc_;
  CBrush brush_;
  HGDIOBJ previous_;
};

// Selects a font the caller keeps and, unless text_color is CLR_INVALID, a text colour; both go back at the end.
class ScopedFont {
 public:
  ScopedFont(CDC* dc, HFONT font, COLORREF text_color = CLR_INVALID);
  ~ScopedFont();
  ScopedFont(const ScopedFont&) = delete;
  ScopedFont& operator=(const ScopedFont&) = delete;

 private:
  CDC* dc_;
  HFONT font_;
  HGDIOBJ previous_;
  COLORREF previous_text_color_ = CLR_INVALID;
};

// Makes the font selected in dc bold (bold set) or normal (bold clear) for the life of the object, through a copy
// of it; selects nothing when the font already has that weight.
class ScopedBoldFont {
 public:
  ScopedBoldFont(BOOL bold, CDC* dc);
  ~ScopedBoldFont();
  ScopedBoldFont(const ScopedBoldFont&) = delete;
  ScopedBoldFont& operator=(const ScopedBoldFont&) = delete;

 private:
  CDC* dc_;
  CFont font_;
  HGDIOBJ previous_ = nullptr;
};

// Bands of solid colour from start (left) to end (right), at most one band per step of the largest channel
// difference.
void FillHorizontalGradient(CDC* dc, COLORREF start, COLORREF end, const RECT& rect);

// Darkens the four pixels right of and below the area (0, 0, rect.right - 4, rect.bottom - 4) of source into
// target, rounded at the corners: the outermost row and column least (93 %), the ones next to the area most (78 %).
void DrawSoftShadow(CDC* source, CDC* target, const RECT& rect);

// The right band of the soft shadow alone: the four columns left of `right`, from 4 pixels below top (rounded off at
// the top) down to 5 pixels above bottom, rounded off there too (tapered), or else down to bottom.
void DrawShadowRightBand(CDC* source, CDC* target, int right, int top, int bottom, bool tapered);

}  // namespace torvane
