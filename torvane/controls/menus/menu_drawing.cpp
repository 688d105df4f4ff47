/*
 * Supplies the menu windows with what they paint from: a copy of the screen beneath them, a font
 * of another weight, gradient bands and shadow pixels. The results that are GDI objects go into
 * objects the caller owns, so the caller decides how long they live. The full shadow draws the
 * bottom band itself and hands the right side to the function that can also draw that side alone.
 */
#include "torvane/controls/menus/menu_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace torvane {
namespace {

COLORREF Darkened(COLORREF color, int factor) {
  return RGB(GetRValue(color) * factor / 100, GetGValue(color) * factor / 100, GetBValue(color) * factor / 100);
}

// The colour is read from source and written to target; when both are the same context, a second
// pass would darken the pixels further.
void DarkenPixel(CDC* source, CDC* target, int x, int y, int k) {
  target->SetPixel(x, y, Darkened(source->GetPixel(x, y), 93 - 5 * k));
}

}  // namespace

int GetWindowsVersionCode() {
  static int code = 0;
  if (code != 0) return code;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  // A failure leaves code at 0, so the query is repeated on the next call instead of being
  // remembered.
  if (!GetVersionExW(&info)) return 0;
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
      code = 1;
      break;
    case VER_PLATFORM_WIN32_NT:
      if (info.dwMajorVersion == 4) {
        code = 6;
      } else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0) {
        code = 7;
      } else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1) {
        code = 8;
      } else {
        code = 5;
      }
      break;
    default:
      code = info.dwMinorVersion == 10 ? 3 : info.dwMinorVersion == 90 ? 4 : 2;
      break;
  }
  return code;
}

BOOL CaptureScreenArea(const RECT& rect, CBitmap* bitmap) {
  CClientDC screen(HWND_DESKTOP);
  if (!screen.m_hDC) return FALSE;
  // Takes the screen's colour format; when this fails nothing has been copied and the caller gets
  // FALSE.
  if (!bitmap->CreateCompatibleBitmap(&screen, rect.right - rect.left, rect.bottom - rect.top)) return FALSE;
  CMemDC memory(screen, *bitmap);
  memory.BitBlt(0, 0, rect.right - rect.left, rect.bottom - rect.top, &screen, rect.left, rect.top, SRCCOPY);
  return TRUE;
}

// Null also comes back when the font cannot be read or the copy cannot be made, so null means that
// the current font should stay. The handle belongs to *copy, which must outlive its selection into
// a context.
HFONT WeightedFont(CDC* dc, BOOL bold, CFont* copy) {
  LOGFONTW font{};
  if (!GetObjectW(GetCurrentObject(*dc, OBJ_FONT), sizeof font, &font)) return nullptr;
  const bool is_bold = font.lfWeight == FW_BOLD;
  // bold is compared as a number with 0 or 1, so pass exactly TRUE or FALSE. Weights other than
  // FW_BOLD count as normal.
  if (bold == is_bold) return nullptr;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  return copy->CreateFontIndirect(&font) ? static_cast<HFONT>(*copy) : nullptr;
}

void FillHorizontalGradient(CDC* dc, COLORREF start, COLORREF end, const RECT& rect) {
  // The buffer covers only the visible part of the rectangle, so nothing around it is overwritten.
  CRect clip, visible;
  dc->GetClipBox(&clip);
  if (!visible.IntersectRect(clip, rect)) return;
  CMemDC buffer(dc, visible);
  const CRect area(rect);
  if (start == end) {
    buffer.FillSolidRect(&area, start);
    return;
  }
  const int dr = GetRValue(end) - GetRValue(start), dg = GetGValue(end) - GetGValue(start),
            db = GetBValue(end) - GetBValue(start);
  // One band per step of the widest channel: from RGB(0, 0, 0) to RGB(10, 40, 100) there are 100
  // bands, and red rises by 0.1 per band.
  const int bands = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
  const float width = static_cast<float>(area.Width()) / bands;
  const float step_r = static_cast<float>(dr) / bands, step_g = static_cast<float>(dg) / bands,
              step_b = static_cast<float>(db) / bands;
  auto colour = [&](int i) {
    return RGB(GetRValue(start) + static_cast<int>(i * step_r), GetGValue(start) + static_cast<int>(i * step_g),
               GetBValue(start) + static_cast<int>(i * step_b));
  };
  int last_left = area.left, last_right = area.left;
  for (int i = 0; i < bands; ++i) {
    const int left = area.left + static_cast<int>(i * width), right = area.left + static_cast<int>((i + 1) * width);
    // With more bands than pixels some have no width: 100 bands over 50 pixels leave every second
    // one empty.
    if (right == left) continue;
    const CRect band(left, area.top, right, area.bottom);
    buffer.FillSolidRect(&band, colour(i));
    last_left = left;
    last_right = right;
  }
  if (last_right < area.right) {
    const CRect band(last_left, area.top, area.right, area.bottom);
    buffer.FillSolidRect(&band, colour(bands));
  }
}

void DrawSoftShadow(CDC* source, CDC* target, const RECT& rect) {
  // Only the far corner is used; the area is taken to start at 0,0.
  const int width = rect.right, height = rect.bottom;
  for (int i = 0; i <= width - 2; ++i) {
    const int rows_end = i > width - 8 ? width - i - 4 : 4;
    // The left end is rounded: column 0 starts at row 2 and column 1 at row 1, with row 0 at the
    // very bottom.
    const int rows_start = i < 2 ? 2 - i : i > width - 7 ? i - width + 7 : 0;
    for (int j = rows_start; j < rows_end; ++j) {
      int k = j;
      if (i == 0) {
        k = 0;
      } else if (i == 1) {
        k = j >= 2 ? 1 : 0;
      } else if (i == 2) {
        // The column at i = 2 gets k = 0, 1, 2, 2 from the bottom up, while later columns run
        // through 0, 1, 2, 3.
        k = j >= 2 ? 2 : j;
      }
      DarkenPixel(source, target, i + 4, height - 1 - j, k);
    }
  }
  DrawShadowRightBand(source, target, width, 0, height, true);
}

void DrawShadowRightBand(CDC* source, CDC* target, int right, int top, int bottom, bool tapered) {
  const int height = bottom - top;
  for (int i = 0; i < 4; ++i) {
    // Without the taper the last row is bottom - 1, so the band runs on to the edge.
    const int rows_end = tapered ? height - 5 - i - (i == 0 ? 1 : 0) : height - 4;
    for (int j = i < 2 ? 2 - i : 0; j < rows_end; ++j) {
      // i counts columns inwards from the right edge. The innermost, i = 3, fades in downwards
      // with k = 0, 1, 2 and then 3.
      int k = i;
      if (j == 0) {
        k = 0;
      } else if (j == 1) {
        k = i > 1 ? 1 : 0;
      } else if (j == 2 && i >= 2) {
        k = 2;
      }
      DarkenPixel(source, target, right - 1 - i, top + j + 4, k);
    }
  }
}

}  // namespace torvane
