/*
 * Holds the ordered tabs with their selection and highlight flags, makes labels for copied tabs,
 * and tests points against tab outlines. The selection is kept both as an index and as a flag on
 * the tab, and the flag travels with the tab when the list shifts. Insert, Delete, Select and Move
 * check their indexes before changing anything and report a bad one as TabErrBadIndex.
 */
#include "torvane/controls/logic/tab_items.h"

#include <algorithm>

namespace custom_tab {

namespace {

std::u16string WithCounter(std::u16string_view stem, bool spaced, int counter) {
  std::u16string label(stem);
  if (spaced) label += u' ';
  label += u'(';
  for (char ch : std::to_string(counter)) label += static_cast<char16_t>(ch);
  label += u')';
  return label;
}

bool IsDigitIn(char16_t ch, char16_t low, char16_t high) { return ch >= low && ch <= high; }

}  // namespace

int TabItems::Insert(int index, std::u16string_view text, std::intptr_t data) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return TabErrBadIndex;
  if (text.size() > kMaxLabel) return TabErrTextTooLong;
  TabItem item;
  item.text.assign(text);
  item.data = data;
  items.insert(items.begin() + index, std::move(item));
  // The selected tab has moved one place right, so its index follows. An empty selection of -1 is
  // never reached here.
  if (selection >= index) {
    previous_selection = selection;
    ++selection;
  }
  return index;
}

int TabItems::Delete(int index) {
  if (!Valid(index)) return TabErrBadIndex;
  if (Count() == 1) {
    previous_selection = selection = -1;
  } else if (index == selection) {
    if (index == Count() - 1) {
      previous_selection = selection;
      --selection;
      items[static_cast<size_t>(selection)].selected = true;
    } else {
      // The right neighbour takes over. selection keeps its number because the erase below moves
      // that tab down into it: deleting selected tab 1 of three flags tab 2, which then becomes
      // tab 1.
      items[static_cast<size_t>(index) + 1].selected = true;
    }
  } else if (index < selection) {
    --selection;
  }
  items.erase(items.begin() + index);
  return 0;
}

int TabItems::Select(int index) {
  if (!Valid(index)) return TabErrBadIndex;
  if (Valid(selection)) items[static_cast<size_t>(selection)].selected = false;
  previous_selection = selection;
  selection = index;
  items[static_cast<size_t>(index)].selected = true;
  return 0;
}

int TabItems::Highlight(int index, bool by_mouse, bool ctrl, unsigned styles, bool* done_early) {
  *done_early = false;
  if (!(styles & TabCtrlClickHighlight)) return TabErrHighlightOff;
  if (!Valid(index)) return TabErrBadIndex;
  // Cleared on every tab first, so that the marks describe this call alone.
  for (TabItem& item : items) item.highlight_changed = false;
  TabItem& tab = items[static_cast<size_t>(index)];
  if (!ctrl) {
    if (!tab.highlighted) {
      tab.highlighted = true;
      tab.highlight_changed = true;
      for (int i = 0; i < Count(); ++i) {
        TabItem& other = items[static_cast<size_t>(i)];
        // A plain highlight replaces the earlier ones, but the selected tab keeps its own.
        if (i == selection || !other.highlighted) continue;
        other.highlighted = false;
        if (by_mouse) other.highlight_changed = true;
      }
    }
  } else if (index != selection) {
    tab.highlighted = !tab.highlighted;
    if (!by_mouse) {
      *done_early = true;
      return 0;
    }
    tab.highlight_changed = true;
  }
  return 0;
}

// The target names a gap, counted while the tab is still in place, so from and from + 1 both mean
// no move. For A B C D, Move(1, 3) gives A C B D and returns 2, the tab's final index.
int TabItems::Move(int from, int to) {
  if (!Valid(from) || to < 0 || to > Count()) return TabErrBadIndex;
  if (to == from || to == from + 1) return from;
  TabItem item = std::move(items[static_cast<size_t>(from)]);
  items.erase(items.begin() + from);
  if (from < to) --to;
  items.insert(items.begin() + to, std::move(item));
  previous_selection = selection;
  selection = to;
  return to;
}

bool TabItems::HasLabel(std::u16string_view label) const {
  return std::any_of(items.begin(), items.end(), [&](const TabItem& item) { return item.text == label; });
}

std::u16string TabItems::CopyLabel(int from) const {
  if (!Valid(from)) return {};
  const std::u16string& s = items[static_cast<size_t>(from)].text;
  const size_t n = s.size();
  std::u16string_view stem = s;
  bool spaced = true;
  // An existing counter from (2) to (99) is replaced instead of getting a second one. The stem
  // keeps its own space, hence spaced = false: "Report" leads to "Report (2)", and copying that
  // gives "Report (3)" if it is free.
  if (n > 3 && s[n - 1] == u')' && s[n - 3] == u'(' && IsDigitIn(s[n - 2], u'2', u'9')) {
    stem = std::u16string_view(s).substr(0, n - 3);
    spaced = false;
  } else if (n > 3 && s[n - 1] == u')' && s[n - 4] == u'(' && IsDigitIn(s[n - 3], u'1', u'9') &&
             IsDigitIn(s[n - 2], u'0', u'9')) {
    stem = std::u16string_view(s).substr(0, n - 4);
    spaced = false;
  }
  // Counting restarts at 2 each time, so gaps are reused; the loop ends because the list holds
  // finitely many labels.
  for (int counter = 2;; ++counter) {
    std::u16string candidate = WithCounter(stem, spaced, counter);
    if (!HasLabel(candidate)) return candidate;
  }
}

bool PolygonContains(const std::array<Point, 6>& polygon, int x, int y) {
  // Winding number at the pixel's centre, as a region filled with the winding rule covers it.
  const double px = x + 0.5, py = y + 0.5;
  int winding = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % polygon.size()];
    const double cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
    // Including one end of an edge and excluding the other counts a corner shared by two edges
    // once, and level or zero-length edges not at all.
    if (a.y <= py && b.y > py && cross > 0) ++winding;
    if (a.y > py && b.y <= py && cross < 0) --winding;
  }
  // Either sign counts as inside, so outlines may run in either direction, as they do for tabs on
  // top and at the bottom.
  return winding != 0;
}

}  // namespace custom_tab
