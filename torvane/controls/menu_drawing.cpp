/*
 * Draws through objects that change a device context in their constructor and put the old state
 * back in their destructor, so several of them on one context must end in reverse order. The
 * gradient works through such a buffer, cut to the visible area, and its bands reach the target
 * only when the buffer ends. The shadow goes pixel by pixel from a source to a target context,
 * first the bottom band and then the right one, which divide the lower right corner between them.
 */
#include "torvane/controls/menu_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace torvane {
namespace {

COLORREF Darkened(COLORREF color, int factor) {
  return RGB(GetRValue(color) * factor / 100, GetGValue(color) * factor / 100, GetBValue(color) * factor / 100);
}

// With k from 0 to 3 the factor is 93, 88, 83 or 78 percent; a channel of 200 becomes 186 at k =
// 0.
void DarkenPixel(CDC* source, CDC* target, int x, int y, int k) {
  target->SetPixel(x, y, Darkened(source->GetPixel(x, y), 93 - 5 * k));
}

}  // namespace

int GetWindowsVersionCode() {
  // Kept after the first successful query; a failed one returns 0 without storing it, so the next
  // call asks again.
  static int code = 0;
  if (code != 0) return code;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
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
        // NT versions after XP end up here too, so a test for codes below 8 includes them.
        code = 5;
      }
      break;
    default:
      code = info.dwMinorVersion == 10 ? 3 : info.dwMinorVersion == 90 ? 4 : 2;
      break;
  }
  return code;
}

HBITMAP CaptureScreenArea(const RECT& rect) {
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  HBITMAP bitmap = nullptr;
  if (HDC memory = CreateCompatibleDC(screen)) {
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
    // compatible with that would lose the colours.
    bitmap = CreateCompatibleBitmap(screen, rect.right - rect.left, rect.bottom - rect.top);
    if (bitmap) {
      HGDIOBJ previous = SelectObject(memory, bitmap);
      BitBlt(memory, 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen, rect.left, rect.top, SRCCOPY);
      SelectObject(memory, previous);
    }
    DeleteDC(memory);
  }
  ReleaseDC(nullptr, screen);
  return bitmap;
}

CBufferDC::CBufferDC(const RECT& rect, CDC* target) : target_(target), rect_(rect) {
  if (rect_.IsRectEmpty()) target->GetClipBox(&rect_);
  CreateCompatibleDC(target);
  // Reaching from the origin to the far corner lets callers draw at unshifted target coordinates:
  // a rectangle from 100,50 to 300,80 takes a bitmap of 300 by 80. The exclusions below keep
  // drawing out of the unused part above and to the left.
  bitmap_.CreateCompatibleBitmap(target, rect_.right, rect_.bottom);
  previous_bitmap_ = SelectObject(bitmap_.m_hObject);
  if (rect_.top > 0) ExcludeClipRect(CRect(0, 0, rect_.right, rect_.top));
  if (rect_.left > 0) ExcludeClipRect(CRect(0, 0, rect_.left, rect_.bottom));
}

CBufferDC::~CBufferDC() {
  // The copy needs the bitmap still selected, so it comes before the old one goes back; the target
  // must outlive the buffer.
  target_->BitBlt(rect_.left, rect_.top, rect_.Width(), rect_.Height(), this, rect_.left, rect_.top, SRCCOPY);
  SelectObject(previous_bitmap_);
}

ScopedPen::ScopedPen(CDC* dc, COLORREF color) : dc_(dc) {
  pen_.CreatePen(PS_SOLID, 1, color);
  previous_ = dc_->SelectObject(pen_.m_hObject);
}

ScopedPen::~ScopedPen() { dc_->SelectObject(previous_); }

void ScopedPen::SetColor(COLORREF color) {
  // A pen should not be deleted while it is selected, so the earlier pen goes back first.
  dc_->SelectObject(previous_);
  pen_.DeleteObject();
  pen_.CreatePen(PS_SOLID, 1, color);
  previous_ = dc_->SelectObject(pen_.m_hObject);
}

ScopedBrush::ScopedBrush(CDC* dc, COLORREF color) : dc_(dc) {
  if (color == CLR_INVALID) {
    previous_ = dc_->SelectObject(GetStockObject(NULL_BRUSH));
  } else {
    brush_.CreateSolidBrush(color);
    previous_ = dc_->SelectObject(brush_.m_hObject);
  }
}

ScopedBrush::~ScopedBrush() { dc_->SelectObject(previous_); }

ScopedFont::ScopedFont(CDC* dc, HFONT font, COLORREF text_color) : dc_(dc), font_(font) {
  previous_ = dc_->SelectObject(font_);
  // CLR_INVALID left in previous_text_color_ tells the destructor that the colour was not changed.
  if (text_color != CLR_INVALID) previous_text_color_ = dc_->SetTextColor(text_color);
}

ScopedFont::~ScopedFont() {
  dc_->SelectObject(previous_);
  if (previous_text_color_ != CLR_INVALID) dc_->SetTextColor(previous_text_color_);
}

ScopedBoldFont::ScopedBoldFont(BOOL bold, CDC* dc) : dc_(dc) {
  LOGFONTW font{};
  if (!GetObjectW(GetCurrentObject(*dc_, OBJ_FONT), sizeof font, &font)) return;
  const bool is_bold = font.lfWeight == FW_BOLD;
  // Only a weight of exactly FW_BOLD counts as bold, so with bold clear a font of weight 600 stays
  // as it is. previous_ is then null and the destructor restores nothing.
  if (bold == is_bold) return;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  if (font_.CreateFontIndirect(&font)) previous_ = dc_->SelectObject(font_.m_hObject);
}

ScopedBoldFont::~ScopedBoldFont() {
  if (previous_) dc_->SelectObject(previous_);
}

void FillHorizontalGradient(CDC* dc, COLORREF start, COLORREF end, const RECT& rect) {
  // The buffer covers only the visible part of the rectangle, so nothing around it is overwritten.
  CRect clip, visible;
  dc->GetClipBox(&clip);
  if (!visible.IntersectRect(clip, rect)) return;
  CBufferDC buffer(visible, dc);
  const CRect area(rect);
  // Equal colours would give zero bands and a division by zero below.
  if (start == end) {
    buffer.FillSolidRect(&area, start);
    return;
  }
  const int dr = GetRValue(end) - GetRValue(start), dg = GetGValue(end) - GetGValue(start),
            db = GetBValue(end) - GetBValue(start);
  const int bands = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
  // Band edges are counted from the full rectangle, not the clip, so a partial repaint meets the
  // same bands. With 100 bands over 250 pixels each is 2.5 wide: the first covers 0 to 2, the
  // second 2 to 5.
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
    if (right == left) continue;
    const CRect band(left, area.top, right, area.bottom);
    buffer.FillSolidRect(&band, colour(i));
    last_left = left;
    last_right = right;
  }
  // Truncation can leave the last band short of the right edge; it is then painted again, out to
  // the edge, in the final colour.
  if (last_right < area.right) {
    const CRect band(last_left, area.top, area.right, area.bottom);
    buffer.FillSolidRect(&band, colour(bands));
  }
}

void DrawSoftShadow(CDC* source, CDC* target, const RECT& rect) {
  const int width = rect.right, height = rect.bottom;
  for (int i = 0; i <= width - 2; ++i) {
    // At width 100 the bottom band has rows 0 to 3 up to i = 92, rows 0 to 2 at 93, row 1 at 94
    // and none after that, which leaves the rest of the corner to the right band.
    const int rows_end = i > width - 8 ? width - i - 4 : 4;
    const int rows_start = i < 2 ? 2 - i : i > width - 7 ? i - width + 7 : 0;
    for (int j = rows_start; j < rows_end; ++j) {
      int k = j;
      if (i == 0) {
        k = 0;
      } else if (i == 1) {
        k = j >= 2 ? 1 : 0;
      } else if (i == 2) {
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
    // Tapered at height 50, the columns from the outside in stop before j = 44, 44, 43 and 42,
    // just where the bottom band takes over.
    const int rows_end = tapered ? height - 5 - i - (i == 0 ? 1 : 0) : height - 4;
    for (int j = i < 2 ? 2 - i : 0; j < rows_end; ++j) {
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
