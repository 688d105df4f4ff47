// CDC's drawing helpers beyond the plain GDI calls: frames, states and gradients.
#include "platform/ui/gdi.h"

namespace {

// The low bits of DrawState's flags name the kind of image (DST_*), the rest its look (DSS_*).
constexpr UINT kStateType = 0x000F;

// A vertex of a gradient: TRIVERTEX takes 16-bit channels.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF color) {
  TRIVERTEX vertex{};
  vertex.x = x;
  vertex.y = y;
  vertex.Red = static_cast<COLOR16>(GetRValue(color) << 8);
  vertex.Green = static_cast<COLOR16>(GetGValue(color) << 8);
  vertex.Blue = static_cast<COLOR16>(GetBValue(color) << 8);
  return vertex;
}

}  // namespace

void CDC::Draw3dRect(const RECT* rect, COLORREF top_left, COLORREF bottom_right) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, top_left, bottom_right);
}

void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF top_left, COLORREF bottom_right) {
  const CRect top(x, y, x + width - 1, y + 1), left(x, y, x + 1, y + height - 1);
  const CRect right(x + width - 1, y, x + width, y + height), bottom(x, y + height - 1, x + width, y + height);
  FillSolidRect(&top, top_left);
  FillSolidRect(&left, top_left);
  FillSolidRect(&right, bottom_right);
  FillSolidRect(&bottom, bottom_right);
}

BOOL CDC::DrawState(CPoint at, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush) {
  return ::DrawStateW(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, at.x, at.y, size.cx, size.cy,
                      (flags & ~kStateType) | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint at, CSize size, HICON icon, UINT flags, HBRUSH brush) {
  return ::DrawStateW(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, at.x, at.y, size.cx, size.cy,
                      (flags & ~kStateType) | DST_ICON);
}

BOOL CDC::FillGradient(const RECT& rect, COLORREF from, COLORREF to, BOOL vertical) {
  TRIVERTEX vertices[2] = {Vertex(rect.left, rect.top, from), Vertex(rect.right, rect.bottom, to)};
  GRADIENT_RECT mesh{0, 1};
  return GradientFill(vertices, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}
