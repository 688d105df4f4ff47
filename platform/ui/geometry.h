// Points, sizes and rectangles as the Win32 structures with the usual helpers.
#pragma once

#include <windows.h>

#include <utility>

// The Win32 SIZE plus helpers and no fields of its own, so a CSize can be passed wherever a SIZE
// is expected.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  CSize(SIZE size) : SIZE(size) {}
  bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x_, int y_) : POINT{x_, y_} {}
  CPoint(POINT point) : POINT(point) {}
  // The coordinates packed in a mouse message's lParam (signed, as GET_X_LPARAM reads them).
  explicit CPoint(LPARAM packed)
      : POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))} {}
  bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
  CPoint operator+(SIZE size) const { return {x + size.cx, y + size.cy}; }
  CPoint operator-(SIZE size) const { return {x - size.cx, y - size.cy}; }
  // The difference of two points is a size, whereas moving a point by a size gives a point again.
  CSize operator-(POINT other) const { return {x - other.x, y - other.y}; }
};

// The right and bottom edges lie outside the rectangle: from left 10 to right 30 it is 20 wide and
// covers x 10 to 29. Neither the constructors nor SetRect reorder the edges, so a rectangle can be
// inverted and its width or height negative.
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rect) : RECT(rect) {}
  CRect(POINT top_left, SIZE size) : RECT{top_left.x, top_left.y, top_left.x + size.cx, top_left.y + size.cy} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  CPoint TopLeft() const { return {left, top}; }
  // Integer division drops the half: edges 0 and 5 give 2.
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // One collapsed or inverted axis is enough, whatever the other one measures.
  bool IsRectEmpty() const { return left >= right || top >= bottom; }
  bool PtInRect(POINT point) const { return ::PtInRect(this, point); }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  // Both sides move, so the width grows by twice dx: 20 wide with dx 3 becomes 26.
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
  // False when the two do not overlap; this rectangle is then set to all zeros.
  bool IntersectRect(const RECT& a, const RECT& b) { return ::IntersectRect(this, &a, &b); }
  bool UnionRect(const RECT& a, const RECT& b) { return ::UnionRect(this, &a, &b); }
  bool operator==(const RECT& other) const { return ::EqualRect(this, &other); }
  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
};
