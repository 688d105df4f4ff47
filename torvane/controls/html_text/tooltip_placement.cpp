/*
 * Fits a tooltip balloon to the screen, then derives its drawing outline. ComputePlacement adds
 * the tail to the body size, flips the side and picks the tail position with FitAlong, and turns
 * that into a tip offset with TailAlong. BalloonShape takes the finished placement and cuts the
 * tail strip back out of the window, so both calls need the same geometry. No state is kept
 * between calls.
 */
#include "torvane/controls/html_text/tooltip_placement.h"

namespace {

constexpr int kBelow = 0x00;
constexpr int kAbove = 0x10;
constexpr int kRight = 0x20;
constexpr int kLeft = 0x30;
constexpr int kStart = 0;
constexpr int kEnd = 1;
constexpr int kCentred = 2;

int Side(int direction) { return direction & 0x30; }
int Along(int direction) { return direction & 0x3; }
// True when the balloon lies below or above the point, so the tail slides along x; otherwise it
// slides along y.
bool Horizontal(int direction) { return Side(direction) == kBelow || Side(direction) == kAbove; }

// Where along its edge the tail sits so that the balloon stays between low and high.
int FitAlong(int along, int p, int size, int margin, int low, int high) {
  // With the tail at the start, the window spans p - margin to p - margin + size. For p 900, size
  // 200, margin 16 and a screen of 0 to 1000 that ends at 1084, so kEnd is taken, spanning 716 to
  // 916. If neither end fits, the tail is centred.
  switch (along) {
    case kStart:
      if (p + size - margin > high) return p + margin - size < low ? kCentred : kEnd;
      return kStart;
    case kEnd:
      if (p + margin - size < low) return p + size - margin > high ? kCentred : kStart;
      return kEnd;
    default:
      if (margin >= p - low) return kStart;
      if (margin >= high - p) return kEnd;
      return kCentred;
  }
}

// Returns the tip's offset from the window's near edge, which puts that edge at p - tail on the
// screen.
int TailAlong(int along, int p, int size, int margin, int low, int high) {
  int tail = 0;
  if (along == kStart) {
    tail = margin;
  } else if (along == kEnd) {
    tail = size - margin;
  } else {
    tail = size / 2;
    const bool past_far = p - tail + size > high;
    const bool past_near = p - tail < low;
    // Moves the far edge onto high: p 950, size 200 and high 1000 turn 100 into 150, so the window
    // spans 800 to 1000.
    if (past_far && !past_near) tail += p - tail + size - high;
    else if (past_near) tail = p - low;
  }
  if (along == kEnd) {
    if (p + size - tail > high) tail = p + size - high;
  } else if (p - tail < low) {
    // Applied last, so a centred window longer than the screen starts at low and overruns the far
    // end.
    tail = p - low;
  }
  return tail;
}

}  // namespace

BalloonPlacement ComputePlacement(int direction, HtmlSize body, HtmlPoint point, const HtmlRect& screen,
                                  const BalloonGeometry& geometry) {
  BalloonPlacement placement;
  int side = Side(direction);
  // The two low bits can also hold 3, which is treated as kStart.
  int along = Along(direction) > kCentred ? kStart : Along(direction);
  int width = body.cx;
  int height = body.cy;
  // Done before the fit tests, which need the full window size; a flip to the opposite side leaves
  // that size valid.
  if (Horizontal(side)) height += geometry.tail_height;
  else width += geometry.tail_height;
  const int margin = geometry.tail_margin;

  if (Horizontal(side)) {
    along = FitAlong(along, point.x, width, margin, screen.left, screen.right);
    // The else keeps a flipped side from being tested again and flipped back.
    if (side == kBelow && point.y + height > screen.bottom) side = kAbove;
    else if (side == kAbove && point.y - height < screen.top) side = kBelow;
  } else {
    if (side == kRight && point.x + width > screen.right) side = kLeft;
    else if (side == kLeft && point.x - width < screen.left) side = kRight;
    along = FitAlong(along, point.y, height, margin, screen.top, screen.bottom);
  }

  placement.direction = side | along;
  placement.window = HtmlSize{width, height};
  if (Horizontal(side)) {
    placement.tail.y = side == kBelow ? 0 : height;
    placement.tail.x = TailAlong(along, point.x, width, margin, screen.left, screen.right);
    if (side == kBelow) placement.body_offset.y = geometry.tail_height;
  } else {
    placement.tail.x = side == kRight ? 0 : width;
    placement.tail.y = TailAlong(along, point.y, height, margin, screen.top, screen.bottom);
    if (side == kRight) placement.body_offset.x = geometry.tail_height;
  }
  return placement;
}

BalloonOutline BalloonShape(const BalloonPlacement& placement, const BalloonGeometry& geometry) {
  BalloonOutline outline;
  const int side = Side(placement.direction);
  const int along = Along(placement.direction);
  const int w = placement.window.cx;
  const int h = placement.window.cy;
  const int tail = geometry.tail_height;
  HtmlRect body{0, 0, w, h};
  if (side == kBelow) body.top += tail;
  else if (side == kAbove) body.bottom -= tail;
  else if (side == kRight) body.left += tail;
  else body.right -= tail;
  outline.body = body;
  // Without a tail all three points stay on the tip, so the early return leaves them equal.
  outline.tail[0] = outline.tail[1] = outline.tail[2] = placement.tail;
  outline.has_tail = geometry.tail_height > 0 && geometry.tail_width > 0;
  if (!outline.has_tail) return outline;

  const bool horizontal = Horizontal(side);
  const int size = horizontal ? w : h;
  const int tip = horizontal ? placement.tail.x : placement.tail.y;
  int first = 0;
  int second = 0;
  // At either end the base is fixed by the margin, even if TailAlong moved the tip; only a centred
  // base follows it. With margin 16 and width 12 a start base runs from 16 to 28.
  if (along == kStart) {
    first = geometry.tail_margin;
    second = geometry.tail_margin + geometry.tail_width;
  } else if (along == kEnd) {
    first = size - geometry.tail_margin;
    second = size - geometry.tail_margin - geometry.tail_width;
  } else {
    first = tip - geometry.tail_width / 2;
    second = tip + geometry.tail_width / 2;
  }
  const int edge = side == kBelow ? body.top : side == kAbove ? body.bottom : side == kRight ? body.left : body.right;
  if (horizontal) {
    outline.tail[1] = HtmlPoint{first, edge};
    outline.tail[2] = HtmlPoint{second, edge};
  } else {
    outline.tail[1] = HtmlPoint{edge, first};
    outline.tail[2] = HtmlPoint{edge, second};
  }
  return outline;
}
