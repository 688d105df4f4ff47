/*
 * Checks the list of tabs behind a tab control and the geometry computed from it, without a
 * window. TabItems holds the labels, the selection and the highlights; the selection is kept both
 * as an index and as a flag in each tab, and the two must agree after every change. TabGeometry
 * takes the control's size, its styles and the label widths. RecalcLayout writes the boxes and
 * shapes into the tabs and keeps the buttons and the first visible tab for itself. HitTest reads
 * these results, so a layout must come first.
 */
#include "torvane/controls/logic/tab_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace custom_tab {
namespace {

// Appends the labels in order with 100, 101 and so on as the third argument of Insert. Inserting
// leaves the selection at -1, so a selected tab needs the separate call.
TabItems Tabs(std::initializer_list<std::u16string> labels, int selected = -1) {
  TabItems tabs;
  for (const auto& label : labels) tabs.Insert(-1, label, tabs.Count() + 100);
  if (selected >= 0) tabs.Select(selected);
  return tabs;
}

std::vector<std::u16string> Labels(const TabItems& tabs) {
  std::vector<std::u16string> labels;
  for (const TabItem& item : tabs.items) labels.push_back(item.text);
  return labels;
}

// Finds the selected tab from the flags alone, so that tests can compare it with the selection
// index. Gives -1 when no flag is set, and the highest index if several were.
int SelectedFlag(const TabItems& tabs) {
  int found = -1;
  for (int i = 0; i < tabs.Count(); ++i) {
    if (tabs.items[static_cast<size_t>(i)].selected) found = i;
  }
  return found;
}

// Index -1 appends, and an index equal to the count does the same; anything beyond is refused. A
// tab put at or before the selected one moves the selection up: with tab 1 selected, inserting at
// 1 gives 2, inserting at 2 leaves 1. A label may have 29 characters, not 30.
TEST(TabItems, Insert) {
  const struct {
    int index;
    std::u16string text;
    int result;
    int selection_after;  // with tab 1 of A, B, C selected
  } cases[] = {
      {-1, u"D", 3, 1},
      {0, u"D", 0, 2},
      {1, u"D", 1, 2},
      {2, u"D", 2, 1},
      {5, u"D", TabErrBadIndex, 1},
      {-2, u"D", TabErrBadIndex, 1},
      {3, std::u16string(29, u'x'), 3, 1},
      {3, std::u16string(30, u'x'), TabErrTextTooLong, 1},
  };
  for (const auto& c : cases) {
    TabItems tabs = Tabs({u"A", u"B", u"C"}, 1);
    EXPECT_EQ(tabs.Insert(c.index, c.text, 7), c.result) << c.index;
    EXPECT_EQ(tabs.selection, c.selection_after) << c.index;
    EXPECT_EQ(SelectedFlag(tabs), c.selection_after) << "the same tab stays selected";
    // Error codes are negative, so the sign of the result tells whether a tab was added; a refused
    // insert leaves the list as it was.
    EXPECT_EQ(tabs.Count(), c.result >= 0 ? 4 : 3);
  }
  TabItems empty;
  EXPECT_EQ(empty.Insert(-1, u"first", 1), 0);
  EXPECT_EQ(empty.selection, -1) << "inserting never selects";
}

// Returns 0 on success, not an index. Deleting before the selection moves it down by one so that
// it stays on the same tab: with C at 2 selected, deleting A gives 1.
TEST(TabItems, Delete) {
  const struct {
    std::initializer_list<std::u16string> labels;
    int selected;
    int deleted;
    int result;
    int selection_after;
    std::u16string selected_label;
  } cases[] = {
      {{u"A", u"B", u"C"}, 2, 2, 0, 1, u"B"},  // the selected last tab: the one before
      {{u"A", u"B", u"C"}, 1, 1, 0, 1, u"C"},  // the selected middle tab: the one taking its place
      {{u"A", u"B", u"C"}, 2, 0, 0, 1, u"C"},  // before the selection
      {{u"A", u"B", u"C"}, 0, 2, 0, 0, u"A"},  // after it
      {{u"A"}, 0, 0, 0, -1, u""},              // the only tab
      {{u"A", u"B"}, 0, 2, TabErrBadIndex, 0, u"A"},
      {{u"A", u"B"}, 0, -1, TabErrBadIndex, 0, u"A"},
  };
  for (const auto& c : cases) {
    TabItems tabs = Tabs(c.labels, c.selected);
    EXPECT_EQ(tabs.Delete(c.deleted), c.result);
    EXPECT_EQ(tabs.selection, c.selection_after) << c.deleted;
    // Without a selection the index is -1, which would turn into a huge size_t in the accesses
    // below.
    if (c.selection_after >= 0) {
      EXPECT_EQ(tabs.items[static_cast<size_t>(c.selection_after)].text, c.selected_label);
      EXPECT_TRUE(tabs.items[static_cast<size_t>(c.selection_after)].selected);
    }
  }
}

TEST(TabItems, SelectAndHighlight) {
  TabItems tabs = Tabs({u"A", u"B", u"C", u"D"});
  EXPECT_EQ(tabs.Select(-1), TabErrBadIndex);
  EXPECT_EQ(tabs.selection, -1);
  EXPECT_EQ(tabs.Select(2), 0);
  EXPECT_EQ(tabs.Select(1), 0);
  // Selecting 2 and then 1 leaves 2 as the previous selection; the refused call before them
  // changed nothing.
  EXPECT_EQ(tabs.previous_selection, 2);
  EXPECT_EQ(SelectedFlag(tabs), 1);

  // Receives whether the call was complete at once. Without the highlight style the call is
  // refused with an error of its own.
  bool early = false;
  EXPECT_EQ(tabs.Highlight(1, true, false, 0, &early), TabErrHighlightOff);
  const unsigned style = TabCtrlClickHighlight;
  // Ctrl+click toggles another tab, Ctrl+click on the selected one changes nothing.
  EXPECT_EQ(tabs.Highlight(3, true, true, style, &early), 0);
  EXPECT_TRUE(tabs.items[3].highlighted);
  EXPECT_TRUE(tabs.items[3].highlight_changed);
  EXPECT_FALSE(early);
  EXPECT_EQ(tabs.Highlight(1, true, true, style, &early), 0);
  EXPECT_FALSE(tabs.items[1].highlighted);
  // Tab 3 was marked as changed by the call before. Every call starts with clean marks, so they
  // describe the latest call only, even when it changes nothing.
  for (const TabItem& item : tabs.items) EXPECT_FALSE(item.highlight_changed);
  // Not by mouse: toggled, and done at once.
  EXPECT_EQ(tabs.Highlight(0, false, true, style, &early), 0);
  EXPECT_TRUE(early);
  EXPECT_TRUE(tabs.items[0].highlighted);
  // A selection highlights the selected tab and clears every other highlight.
  EXPECT_EQ(tabs.Highlight(1, true, false, style, &early), 0);
  // Before this call tabs 0 and 3 were highlighted and the selected tab 1 was not. All three
  // change; tab 2 was never highlighted and stays unmarked.
  const bool highlighted[] = {false, true, false, false};
  const bool changed[] = {true, true, false, true};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(tabs.items[i].highlighted, highlighted[i]) << i;
    EXPECT_EQ(tabs.items[i].highlight_changed, changed[i]) << i;
  }
}

// The target is a gap counted before the tab is taken out, so it may equal the count. Moving 0 to
// gap 4 ends at 3, because the tabs behind it close up; moving 2 to gap 2 or 3 changes nothing.
// The result is the final index.
TEST(TabItems, Move) {
  const struct {
    int from, to, result;
    std::vector<std::u16string> labels;
  } cases[] = {
      {2, 3, 2, {u"A", u"B", u"C", u"D"}},
      {2, 2, 2, {u"A", u"B", u"C", u"D"}},
      {0, 4, 3, {u"B", u"C", u"D", u"A"}},
      {3, 0, 0, {u"D", u"A", u"B", u"C"}},
      {1, 3, 2, {u"A", u"C", u"B", u"D"}},
      {4, 0, TabErrBadIndex, {u"A", u"B", u"C", u"D"}},
      {0, 5, TabErrBadIndex, {u"A", u"B", u"C", u"D"}},
  };
  for (const auto& c : cases) {
    // Selects the tab that will move, to see the selection follow it; an invalid source falls back
    // to tab 0.
    TabItems tabs = Tabs({u"A", u"B", u"C", u"D"}, c.from >= 0 && c.from < 4 ? c.from : 0);
    EXPECT_EQ(tabs.Move(c.from, c.to), c.result) << c.from << "->" << c.to;
    EXPECT_EQ(Labels(tabs), c.labels) << c.from << "->" << c.to;
    if (c.result >= 0) {
      EXPECT_EQ(tabs.selection, c.result);
    }
  }
}

// A copy gets the lowest counter from 2 on that no tab uses: with 10, 2 and 3 taken it is 4. A
// counter from 2 up at the end is replaced and keeps its spacing, while (1) counts as part of the
// name.
TEST(TabItems, CopyLabels) {
  const struct {
    std::initializer_list<std::u16string> labels;
    std::u16string copied;
  } cases[] = {
      {{u"Memo"}, u"Memo (2)"},
      {{u"Memo (2)"}, u"Memo (3)"},
      {{u"Memo", u"Memo (2)"}, u"Memo (3)"},
      {{u"Report(9)"}, u"Report(2)"},
      {{u"Report (12)"}, u"Report (2)"},
      {{u"Report(1)"}, u"Report(1) (2)"},
      {{u"(5)"}, u"(5) (2)"},  // too short to hold a counter
      {{u"Report(10)", u"Report(2)", u"Report(3)"}, u"Report(4)"},
  };
  for (const auto& c : cases) {
    const TabItems tabs = Tabs(c.labels);
    EXPECT_EQ(tabs.CopyLabel(0), c.copied) << std::string(tabs.items[0].text.begin(), tabs.items[0].text.end());
  }
}

// H = 20 throughout; labels 40 pixels wide unless said otherwise.
TEST(TabGeometry, WidthsAndOverlap) {
  // With H = 20 a tab is its label plus 4, with a slope of H/2 = 10 on both sides: 40 + 4 + 20 =
  // 64. Neighbours overlap by one slope, so the second starts at 64 - 10 = 54.
  TabItems tabs = Tabs({u"A", u"B"});
  TabGeometry geometry;
  geometry.width = 500;
  geometry.height = 20;
  geometry.styles = TabButtonsWhenNeeded;
  geometry.RecalcLayout(tabs, {40, 10}, TabLayoutFit, -1);
  EXPECT_EQ(tabs.items[0].tab, (Box{0, 1, 64, 19}));
  EXPECT_EQ(tabs.items[0].text_box, (Box{10, 1, 54, 19}));
  EXPECT_EQ(tabs.items[1].tab.left, 54);
  EXPECT_EQ(tabs.items[1].tab.right, 54 + 34);
  EXPECT_EQ(tabs.items[0].shape, TabShapeOverlapped);
  EXPECT_EQ(tabs.items[1].shape, TabShapeFull) << "the last tab";

  // The narrow tab now takes the 64 of the widest one instead of its own 10 + 4 + 20 = 34.
  geometry.styles |= TabEqualWidths;
  geometry.RecalcLayout(tabs, {40, 10}, TabLayoutFit, -1);
  EXPECT_EQ(tabs.items[1].tab.right - tabs.items[1].tab.left, 64);
}

// Each button takes 17 pixels and a gap of 3 follows the last; without buttons the tabs start at
// 0. Three tabs need 64 + 54 + 54 = 172 pixels, so a width of 100 brings up the scroll buttons and
// 500 does not. A single tab never does, as there is nothing to scroll to.
TEST(TabGeometry, ButtonsWhenNeeded) {
  const struct {
    unsigned styles;
    int tabs;
    int width;
    std::array<int, 5> buttons;  // previous, next, first, last, close
    int area_start;
  } cases[] = {
      {TabButtonsWhenNeeded, 1, 30, {0, 0, 0, 0, 0}, 0},  // one tab wider than the control
      {TabButtonsWhenNeeded, 3, 500, {0, 0, 0, 0, 0}, 0},
      {TabButtonsWhenNeeded, 3, 100, {1, 1, 0, 0, 0}, 2 * 17 + 3},
      {0, 0, 500, {1, 1, 0, 0, 0}, 2 * 17 + 3},  // always, even without tabs
      {TabFirstLastButtons, 2, 500, {1, 1, 1, 1, 0}, 4 * 17 + 3},
      {TabFirstLastButtons | TabCloseBox, 2, 500, {1, 1, 1, 1, 1}, 5 * 17 + 3},
      {TabButtonsWhenNeeded | TabCloseBox, 2, 500, {0, 0, 0, 0, 1}, 1 * 17 + 3},
  };
  for (const auto& c : cases) {
    TabItems tabs;
    for (int i = 0; i < c.tabs; ++i) tabs.Insert(-1, u"tab", i);
    TabGeometry geometry;
    geometry.width = c.width;
    geometry.height = 20;
    geometry.styles = c.styles;
    geometry.RecalcLayout(tabs, std::vector<int>(static_cast<size_t>(c.tabs), 40), TabLayoutFit, 0);
    EXPECT_EQ(geometry.buttons, c.buttons) << c.styles << " " << c.tabs;
    EXPECT_EQ(geometry.TabAreaStart(), c.area_start) << c.styles << " " << c.tabs;
  }
}

// Six tabs need 64 + 5 * 54 = 334 of the 200 pixels, so there are two buttons and the tabs start
// at 2 * 17 + 3 = 37.
TEST(TabGeometry, ScrollingAndSlivers) {
  TabItems tabs;
  for (int i = 0; i < 6; ++i) tabs.Insert(-1, u"tab", i);
  tabs.Select(0);
  TabGeometry geometry;
  geometry.width = 200;
  geometry.height = 20;
  geometry.styles = TabButtonsWhenNeeded;
  const std::vector<int> widths(6, 40);
  geometry.RecalcLayout(tabs, widths, TabLayoutFit, 0);
  ASSERT_EQ(geometry.first_visible, 0);
  // A copy, because the next layout overwrites the boxes in place.
  const auto before = tabs.items;
  geometry.RecalcLayout(tabs, widths, TabLayoutScrollLeft, 0);
  EXPECT_EQ(geometry.first_visible, 0) << "nothing left of the first";
  EXPECT_EQ(tabs.items[2].tab, before[2].tab);

  geometry.RecalcLayout(tabs, widths, TabLayoutScrollRight, 0);
  EXPECT_EQ(geometry.first_visible, 1);
  EXPECT_EQ(tabs.items[0].shape, TabShapeSelectedSliver);
  EXPECT_EQ(tabs.items[0].tab, (Box{37, 1, 47, 19})) << "a sliver H/2 wide at the start of the tab area";
  EXPECT_EQ(tabs.items[1].tab.left, 37);
  // Only the tab just before the first visible one shows as a sliver, so a second step hides tab 0
  // and makes tab 1 the sliver.
  geometry.RecalcLayout(tabs, widths, TabLayoutScrollRight, 0);
  EXPECT_EQ(tabs.items[0].shape, TabShapeHidden);
  EXPECT_EQ(tabs.items[1].shape, TabShapeSliver);
  EXPECT_NE(geometry.HitTest(tabs, 40, 10), 0) << "a hidden tab cannot be hit";

  geometry.RecalcLayout(tabs, widths, TabLayoutLast, 0);
  // Scrolls only as far as the last tab needs: with three tabs in view it would end at 37 + 172 =
  // 209, beyond the width of 200.
  const int last_visible = geometry.first_visible;
  EXPECT_LT(tabs.items[5].tab.right, 200);
  geometry.RecalcLayout(tabs, widths, TabLayoutScrollRight, 0);
  EXPECT_EQ(geometry.first_visible, last_visible) << "the last tab already fits";
  geometry.RecalcLayout(tabs, widths, TabLayoutEnsureVisible, last_visible - 1);
  EXPECT_EQ(geometry.first_visible, last_visible - 1) << "a sliver scrolls back by one";
  geometry.RecalcLayout(tabs, widths, TabLayoutFirst, 0);
  EXPECT_EQ(geometry.first_visible, 0);
}

TEST(TabGeometry, HitTest) {
  TabItems tabs;
  for (int i = 0; i < 6; ++i) tabs.Insert(-1, u"tab", i);
  TabGeometry geometry;
  geometry.width = 200;
  geometry.height = 20;
  // With all five buttons the tabs start at 5 * 17 + 3 = 88. The buttons stand in the order close,
  // first, previous, next, last, unlike their order in the buttons array.
  geometry.styles = TabFirstLastButtons | TabCloseBox;
  geometry.RecalcLayout(tabs, std::vector<int>(6, 40), TabLayoutFit, 0);
  const struct {
    int x, y, hit;
  } cases[] = {
      {2, 10, TabHitClose},   {17, 10, TabHitClose} /* the close box first */,
      {19, 10, TabHitFirst},  {36, 10, TabHitPrevious},
      {53, 10, TabHitNext},   {70, 10, TabHitLast},
      {5 * 17 + 3 + 5, 3, 0}, {5 * 17 + 3 + 60, 3, 1},
      {199, 19, TabHitNone},
  };
  // Tab 0 covers 88 to 152 and tab 1 starts at 142. The point at x = 148 lies in both boxes and
  // belongs to tab 1 at this height. The boxes end at 19, so y = 19 hits nothing.
  for (const auto& c : cases) EXPECT_EQ(geometry.HitTest(tabs, c.x, c.y), c.hit) << c.x << "," << c.y;
}

}  // namespace
}  // namespace custom_tab
