/*
 * Checks where a balloon goes for a point on the screen and what outline it gets. ComputePlacement
 * turns the wished direction, the body size and the screen into a final direction, a window size
 * and a tail tip inside the window; BalloonShape makes the body and the tail triangle from that
 * placement.
 */
#include "torvane/controls/html_text/tooltip_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(TooltipPlacement, FlipsAndMovesTheTailAtScreenEdges) {
  const HtmlRect screen{0, 0, 1024, 768};
  const HtmlSize body{100, 40};
  struct Case {
    const char* name;
    int direction;
    HtmlPoint point;
    int placed;
    HtmlPoint tail;
  } cases[] = {
      {"above, tail near the left end", 0x10, {500, 400}, 0x10, {16, 56}},
      {"near the right edge the tail moves to the right end", 0x10, {1000, 400}, 0x11, {84, 56}},
      {"at the right edge the window ends at the screen's edge", 0x10, {1020, 400}, 0x11, {96, 56}},
      {"no room above: below", 0x10, {500, 20}, 0x00, {16, 0}},
      {"no room below: above", 0x00, {500, 760}, 0x10, {16, 56}},
      {"centred near the left edge starts at the screen's edge", 0x12, {5, 400}, 0x10, {5, 56}},
      {"centred", 0x12, {500, 400}, 0x12, {50, 56}},
      {"right side flips to the left", 0x20, {1000, 400}, 0x30, {116, 16}},
      {"left side flips to the right", 0x30, {10, 400}, 0x20, {0, 16}},
      {"right side near the bottom: tail at the end, window at the screen's edge", 0x20, {500, 760}, 0x21, {0, 32}},
  };
  // In the direction the high digit picks the side and the low one the tail: 0 near the start, 1
  // near the end, 2 centred.
  const BalloonGeometry geometry;
  for (const Case& c : cases) {
    const BalloonPlacement placement = ComputePlacement(c.direction, body, c.point, screen, geometry);
    EXPECT_EQ(placement.direction, c.placed) << c.name;
    EXPECT_EQ(placement.tail, c.tail) << c.name;
    // The tail's tip must sit on the point, which fixes the window's corner. For x = 1020 the tail
    // is at 96, so the window runs from 924 to 1024.
    const int left = c.point.x - placement.tail.x;
    const int top = c.point.y - placement.tail.y;
    EXPECT_GE(left, screen.left) << c.name;
    EXPECT_LE(left + placement.window.cx, screen.right) << c.name;
    EXPECT_GE(top, screen.top) << c.name;
    EXPECT_LE(top + placement.window.cy, screen.bottom) << c.name;
  }
}

TEST(TooltipPlacement, OutlinesBodyAndTail) {
  const BalloonGeometry geometry;
  BalloonPlacement below = ComputePlacement(0x00, HtmlSize{100, 40}, HtmlPoint{500, 400},
                                            HtmlRect{0, 0, 1024, 768}, geometry);
  EXPECT_EQ(below.body_offset, (HtmlPoint{0, 16}));
  const BalloonOutline outline = BalloonShape(below, geometry);
  EXPECT_EQ(outline.body, (HtmlRect{0, 16, 100, 56}));
  ASSERT_TRUE(outline.has_tail);
  // The tip comes first, then the two base corners on the body's top edge, 12 apart.
  EXPECT_EQ(outline.tail[0], (HtmlPoint{16, 0}));
  EXPECT_EQ(outline.tail[1], (HtmlPoint{16, 16}));
  EXPECT_EQ(outline.tail[2], (HtmlPoint{28, 16}));

  BalloonGeometry flat;
  // Without a tail height the balloon is only its body.
  flat.tail_height = 0;
  EXPECT_FALSE(BalloonShape(ComputePlacement(0x10, HtmlSize{100, 40}, HtmlPoint{500, 400},
                                             HtmlRect{0, 0, 1024, 768}, flat), flat).has_tail);
}

}  // namespace
