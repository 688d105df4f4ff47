// Where a tooltip balloon goes: the side of the point it lies on, where its tail sits along that edge, flipped and
// moved so that the balloon stays on the screen; and the outline of body and tail. Plain geometry, tested natively.
#pragma once

#include "torvane/controls/html_text/html_types.h"

struct HtmlPoint {
  int x = 0;
  int y = 0;
  bool operator==(const HtmlPoint&) const = default;
};

struct BalloonGeometry {
  int tail_width = 12;
  int tail_height = 16;
  int tail_margin = 16;  // distance of the tail from the corner end of its edge
};

struct BalloonPlacement {
  int direction = 0;      // side in bits 4-5 (0 below, 0x10 above, 0x20 right, 0x30 left), tail in bits 0-1
  HtmlSize window;        // the window's size, tail included
  HtmlPoint tail;         // the tail's tip, in window coordinates
  HtmlPoint body_offset;  // how far the body (and its text) moves for a tail on its top or left edge
};

struct BalloonOutline {
  HtmlRect body;         // in window coordinates
  HtmlPoint tail[3];     // tip first; all three equal when there is no tail
  bool has_tail = false;
};

// Places a body of the given size at point on screen, starting from the wanted direction.
BalloonPlacement ComputePlacement(int direction, HtmlSize body, HtmlPoint point, const HtmlRect& screen,
                                  const BalloonGeometry& geometry);
BalloonOutline BalloonShape(const BalloonPlacement& placement, const BalloonGeometry& geometry);
