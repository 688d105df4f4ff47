// Drawing helpers of the flat menus: a bold or normal copy of a font, a banded horizontal gradient, the soft
// four-pixel shadow and the screen capture under a menu.
#pragma once

#include "platform/ui/gdi.h"

namespace torvane {

// What the system is, as the menus ask it (0 when the query failed): 1 Win32s, 2 the Windows 95 family, 3 Windows 98,
// 4 Windows Me, 5 any other NT-family version, 6 NT 4, 7 Windows 2000, 8 Windows XP.
int GetWindowsVersionCode();

// A bitmap of the screen area (screen coordinates) into *bitmap; FALSE when it cannot be made.
BOOL CaptureScreenArea(const RECT& rect, CBitmap* bitmap);

// A copy of the font selected in dc, made bold (bold set) or normal (bold clear), in *copy; null, and nothing made,
// when the font already has that weight.
HFONT WeightedFont(CDC* dc, BOOL bold, CFont* copy);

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
