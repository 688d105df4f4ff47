/*
 * Lays out a row of tabs next to optional close and scroll buttons, and finds which of them a
 * point hits. ComputeTabWidths places the tabs as if the row began at x = 0 with nothing scrolled;
 * PositionTabs then shifts those boxes for first_visible and builds the outlines. RecalcLayout
 * decides which buttons exist, runs both steps and moves first_visible according to the mode.
 * ButtonRect and HitTest read the button states it leaves behind, and HitTest also reads the
 * outlines, so a layout has to come before them.
 */
#include <algorithm>

#include "torvane/controls/logic/tab_items.h"

namespace custom_tab {

namespace {

bool IsSliver(TabShape shape) { return shape == TabShapeSelectedSliver || shape == TabShapeSliver; }

// Shapes with fewer than six corners repeat their last point, and these zero-length edges add
// nothing in PolygonContains. An overlapped tab ends at r - m instead of r, leaving the foot of
// its right slope to the next tab.
std::array<Point, 6> Outline(const TabItem& tab, bool on_top) {
  const int l = tab.tab.left, t = tab.tab.top, r = tab.tab.right, b = tab.tab.bottom;
  const int h = b - t, q = h / 4, m = h / 2;
  // The side the tab hangs from (or stands on) and the far side.
  const int near = on_top ? b + 1 : t, far = on_top ? t : b;
  switch (tab.shape) {
    case TabShapeSelectedSliver:
      return {{{l, near}, {l, far}, {l + m, near}, {l + m, near}, {l + m, near}, {l + m, near}}};
    case TabShapeSliver:
      return {{{l, near}, {l + q, m}, {l, far}, {l, far}, {l, far}, {l, far}}};
    case TabShapeFull:
      return {{{l, near}, {l + q, m}, {l + m, far}, {r - m, far}, {r - q, m}, {r, near}}};
    case TabShapeOverlapped:
      return {{{l, near}, {l + q, m}, {l + m, far}, {r - m, far}, {r - q, m}, {r - m, near}}};
    default:
      return {};
  }
}

}  // namespace

// Returns the right end of the last tab, or 0 without tabs, which RecalcLayout compares with the
// room available. Tabs without a measured label count as width 0.
int TabGeometry::ComputeTabWidths(TabItems& tabs, const std::vector<int>& label_widths) const {
  const int count = tabs.Count();
  std::vector<int> widths(static_cast<size_t>(count), 0);
  for (int i = 0; i < count && i < static_cast<int>(label_widths.size()); ++i) {
    widths[static_cast<size_t>(i)] = std::max(label_widths[static_cast<size_t>(i)], 0);
  }
  if ((styles & TabEqualWidths) && count > 0) {
    const int widest = *std::max_element(widths.begin(), widths.end());
    std::fill(widths.begin(), widths.end(), widest);
  }
  const int h = height;
  int x = 0, right = 0;
  for (int i = 0; i < count; ++i) {
    TabItem& tab = tabs.items[static_cast<size_t>(i)];
    const int w = widths[static_cast<size_t>(i)];
    tab.tab = {x, 1, x + h + w + 4, h - 1};
    tab.text_box = {x + h / 2, 1, x + h / 2 + w + 4, h - 1};
    right = tab.tab.right;
    // Neighbours overlap by half the height: with height 24 and a label 50 wide, the first tab
    // spans 0 to 78 and the second starts at 66.
    x += (h + w + 4) - h / 2;
  }
  return right;
}

// Expects boxes fresh from ComputeTabWidths, since it adds dx to them in place; a second run on
// the same boxes would shift them twice.
void TabGeometry::PositionTabs(TabItems& tabs, int area_start) const {
  const int e = ButtonWidth();
  // The same sum as TabAreaStart, taken from the styles: the sliver sits right after the close box
  // and the scroll buttons.
  const int sliver_left = ((styles & TabFirstLastButtons ? 4 : 2) + (styles & TabCloseBox ? 1 : 0)) * e + 3;
  const int f = first_visible;
  int dx = area_start;
  for (int i = 0; i < tabs.Count(); ++i) {
    TabItem& tab = tabs.items[static_cast<size_t>(i)];
    // The step to the next tab, read before the sliver case overwrites the box. Each tab left of
    // first_visible takes its step off dx, which brings first_visible to area_start: with steps of
    // 66, first_visible 2 and area_start 51, dx is -81 and the tab at 132 lands on 51.
    const int advance = (tab.tab.right - tab.tab.left) - height / 2;
    if (i < f - 1) {
      tab.shape = TabShapeHidden;
      tab.text_box = {};
      dx -= advance;
    } else if (i == f - 1) {
      tab.shape = tab.selected ? TabShapeSelectedSliver : TabShapeSliver;
      tab.tab = {sliver_left, 1, sliver_left + height / 2, height - 1};
      tab.text_box = {};
      dx -= advance;
    } else {
      // The selected tab and the last one show their whole right slope; the others are drawn as
      // lying under their right neighbour.
      tab.shape = tab.selected || i == tabs.Count() - 1 ? TabShapeFull : TabShapeOverlapped;
      tab.tab.left += dx;
      tab.tab.right += dx;
      tab.text_box.left += dx;
      tab.text_box.right += dx;
    }
    tab.polygon = Outline(tab, (styles & TabsOnTop) != 0);
  }
}

void TabGeometry::Recompute(TabItems& tabs, const std::vector<int>& label_widths, int area_start) const {
  ComputeTabWidths(tabs, label_widths);
  PositionTabs(tabs, area_start);
}

int TabGeometry::ButtonCount() const {
  // Previous stands for next as well, and first for last, because RecalcLayout adds and removes
  // them in pairs.
  return (buttons[kButtonClose] ? 1 : 0) + (buttons[kButtonPrevious] ? 2 : 0) + (buttons[kButtonFirst] ? 2 : 0);
}

int TabGeometry::TabAreaStart() const {
  const int n = ButtonCount();
  return n == 0 ? 0 : n * ButtonWidth() + 3;
}

void TabGeometry::RecalcLayout(TabItems& tabs, const std::vector<int>& label_widths, int mode, int index) {
  auto make_present = [&](TabButton button, bool present) {
    if (!present) {
      buttons[button] = kButtonAbsent;
    } else if (buttons[button] == kButtonAbsent) {
      // Only an absent button is reset to normal; one already present keeps its state through a
      // new layout.
      buttons[button] = kButtonNormal;
    }
  };
  const bool close_box = (styles & TabCloseBox) != 0;
  make_present(kButtonClose, close_box);
  const int close_width = close_box ? height : 0;
  const int total = ComputeTabWidths(tabs, label_widths);
  const int count = tabs.Count();
  // With TabButtonsWhenNeeded, scroll buttons appear only when there are at least two tabs and
  // their total width exceeds what the close box leaves.
  const bool needed = !(styles & TabButtonsWhenNeeded) || (count > 1 && width - close_width < total);
  if (!needed) {
    for (TabButton button : {kButtonPrevious, kButtonNext, kButtonFirst, kButtonLast}) buttons[button] = kButtonAbsent;
    first_visible = 0;
    PositionTabs(tabs, close_width);
    return;
  }
  make_present(kButtonPrevious, true);
  make_present(kButtonNext, true);
  const bool four = (styles & TabFirstLastButtons) != 0;
  make_present(kButtonFirst, four);
  make_present(kButtonLast, four);
  const int area = TabAreaStart();
  // Has to come before items.back(), which is undefined on an empty list. The reference taken
  // there stays valid because the layout changes tabs in place and never adds or removes one.
  if (count == 0) return;
  auto recompute = [&] { Recompute(tabs, label_widths, area); };
  const TabItem& last = tabs.items.back();
  switch (mode) {
    case TabLayoutScrollLeft:
      PositionTabs(tabs, area);
      if (first_visible >= 1) {
        --first_visible;
        recompute();
      }
      return;
    case TabLayoutScrollRight:
      PositionTabs(tabs, area);
      // Scrolling stops once the last tab ends inside the width, or when it is itself the first
      // visible tab.
      if (width < last.tab.right && first_visible + 1 != count) {
        ++first_visible;
        recompute();
      }
      return;
    case TabLayoutEnsureVisible: {
      PositionTabs(tabs, area);
      if (!tabs.Valid(index)) return;
      const TabItem& tab = tabs.items[static_cast<size_t>(index)];
      // A sliver is the tab directly left of first_visible, so one step back shows it in full.
      if (IsSliver(tab.shape)) {
        --first_visible;
        recompute();
        return;
      }
      // tab is a reference, so each recompute refreshes the box tested here. The loop ends when
      // the right edge fits, or when index itself becomes first_visible, so a tab wider than the
      // area still shows its start.
      while (first_visible < index && tab.shape == TabShapeFull && tab.tab.right > width && tab.tab.left > area) {
        ++first_visible;
        recompute();
      }
      return;
    }
    case TabLayoutFirst:
      first_visible = 0;
      recompute();
      return;
    case TabLayoutEditing:
    case TabLayoutRecompute:
      // Editing places the label editor afterwards, in the window.
      if (mode == TabLayoutEditing) {
        PositionTabs(tabs, area);
      } else {
        recompute();
      }
      return;
    case TabLayoutLast:
      // Starts with only the last tab showing; the default branch then steps back as long as it
      // still fits.
      first_visible = count - 1;
      [[fallthrough]];
    default: {
      PositionTabs(tabs, area);
      if (first_visible < 0) return;
      // Show as many tabs on the left as fit while the last one still ends left of the right edge.
      bool changed = false;
      do {
        if (last.tab.right >= width) {
          if (!changed) return;
          break;
        }
        --first_visible;
        changed = true;
        if (first_visible >= 0) recompute();
      } while (first_visible >= 0);
      // Takes back the step that went too far, either past the width or to -1. With width 300,
      // area 51, tabs 78 wide and steps of 66, three tabs end at 261 and four at 327, so three
      // stay visible.
      ++first_visible;
      recompute();
      return;
    }
  }
}

Box TabGeometry::ButtonRect(TabButton button) const {
  if (!buttons[button]) return {};
  const int h = height, e = ButtonWidth();
  const int x0 = buttons[kButtonClose] ? e : 0;
  const bool four = buttons[kButtonFirst] != kButtonAbsent;
  switch (button) {
    case kButtonClose:
      return {1, 2, h - 2, h - 1};
    case kButtonFirst:
      return {x0 + 1, 2, x0 + 1 + e, h - 1};
    case kButtonPrevious:
      return four ? Box{x0 + 1 + e, 2, x0 + 1 + 2 * e, h - 1} : Box{x0 + 1, 2, x0 + 1 + e, h - 1};
    case kButtonNext:
      return four ? Box{x0 + 2 * e + 2, 2, x0 + 3 * e + 2, h - 1} : Box{x0 + e + 2, 2, x0 + 2 * e + 2, h - 1};
    case kButtonLast:
      return {x0 + 3 * e + 2, 2, x0 + 4 * e + 2, h - 1};
  }
  return {};
}

// Buttons are tested before tabs, so a button wins where an outline reaches under it. Among
// overlapping tabs the lowest index wins. A tab is reported by its index, anything else by a
// TabHit code.
int TabGeometry::HitTest(const TabItems& tabs, int x, int y) const {
  const int h = height, d = height - 3;
  const int x1 = buttons[kButtonClose] ? d : 0;
  if (buttons[kButtonClose] && Box{0, 0, h - 2, h}.Contains(x, y)) return TabHitClose;
  const int n = ButtonCount();
  // An odd count includes the close button: 2 or 3 means previous and next alone, 4 or 5 means
  // first and last as well, which moves previous and next one place to the right.
  if (n == 2 || n == 3) {
    if (buttons[kButtonPrevious] && Box{x1, 0, x1 + d + 1, h}.Contains(x, y)) return TabHitPrevious;
    if (buttons[kButtonNext] && Box{x1 + d + 1, 0, x1 + 2 * d + 3, h}.Contains(x, y)) return TabHitNext;
  } else if (n == 4 || n == 5) {
    if (buttons[kButtonFirst] && Box{x1, 0, x1 + d + 1, h}.Contains(x, y)) return TabHitFirst;
    if (buttons[kButtonPrevious] && Box{x1 + d + 1, 0, x1 + 2 * d + 1, h}.Contains(x, y)) return TabHitPrevious;
    if (buttons[kButtonNext] && Box{x1 + 2 * d + 1, 0, x1 + 3 * d + 2, h}.Contains(x, y)) return TabHitNext;
    if (buttons[kButtonLast] && Box{x1 + 3 * d + 2, 0, x1 + 4 * d + 3, h}.Contains(x, y)) return TabHitLast;
  }
  for (int i = 0; i < tabs.Count(); ++i) {
    const TabItem& tab = tabs.items[static_cast<size_t>(i)];
    if (tab.shape != TabShapeHidden && PolygonContains(tab.polygon, x, y)) return i;
  }
  return TabHitNone;
}

}  // namespace custom_tab
