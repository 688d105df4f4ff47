// The custom tab control's tabs without the window: the list of labels and values, the selection and highlights,
// moving and copying tabs, and the geometry of a row of slanted tabs with its scroll buttons. Plain C++, so the
// operations are tested natively; the window class measures, paints and notifies around them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace custom_tab {

// Results of the operations (0 or an index on success).
enum TabError : int {
  TabErrNoMemory = -1,
  TabErrBadIndex = -2,
  TabErrRenameOff = -3,
  TabErrHighlightOff = -4,
  TabErrNotSelected = -5,
  TabErrAlreadyEditing = -6,
  TabErrTextTooLong = -7,
};

constexpr size_t kMaxLabel = 29;

// Control styles (the low word of the window style).
enum TabStyle : unsigned {
  TabEqualWidths = 0x0001,
  TabFirstLastButtons = 0x0002,
  TabButtonsWhenNeeded = 0x0004,
  TabItemTips = 0x0008,
  TabCtrlClickHighlight = 0x0010,
  TabInPlaceRename = 0x0020,
  TabDragReorder = 0x0040,
  TabDragDuplicate = 0x0080,
  TabsOnTop = 0x0100,
  TabCloseBox = 0x0200,
};

enum TabShape : std::uint8_t {
  TabShapeHidden = 0,
  TabShapeSelectedSliver = 1,
  TabShapeSliver = 2,
  TabShapeFull = 3,
  TabShapeOverlapped = 4,
};

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Box&) const = default;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct TabItem {
  std::u16string text;
  std::intptr_t data = 0;
  Box tab;
  Box text_box;
  std::array<Point, 6> polygon{};
  TabShape shape = TabShapeHidden;
  bool selected = false;
  bool highlighted = false;
  bool highlight_changed = false;
};

class TabItems {
 public:
  std::vector<TabItem> items;
  int selection = -1;
  int previous_selection = -1;

  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  // Index -1 appends; inserting never selects. Returns the index or an error.
  int Insert(int index, std::u16string_view text, std::intptr_t data);
  // The selection stays on the same tab, or on the one that takes the deleted tab's place.
  int Delete(int index);
  // Moves the selection flag; -2 for a bad index.
  int Select(int index);
  // The highlight rules of a press (by mouse) or of a selection; returns -4 without the style. `done_early` is set
  // when a Ctrl toggle not made by the mouse needs no further layout.
  int Highlight(int index, bool by_mouse, bool ctrl, unsigned styles, bool* done_early);
  // Moves tab `from` before the tab now at `to` (count: to the end). Returns the new index, `from` when nothing
  // moves, or -2.
  int Move(int from, int to);
  // The label a copy of tab `from` gets: "Memo" -> "Memo (2)", "Memo(3)" -> "Memo(4)" while free, and so on.
  std::u16string CopyLabel(int from) const;
  bool HasLabel(std::u16string_view label) const;
};

// Layout modes of RecalcLayout.
enum TabLayout : int {
  TabLayoutScrollLeft = 0,
  TabLayoutScrollRight = 1,
  TabLayoutEnsureVisible = 2,
  TabLayoutFit = 3,
  TabLayoutFirst = 4,
  TabLayoutLast = 5,
  TabLayoutEditing = 6,
  TabLayoutRecompute = 7,
};

// Button states and their order in the state array.
enum TabButton : int { kButtonPrevious = 0, kButtonNext, kButtonFirst, kButtonLast, kButtonClose };
enum TabButtonState : int { kButtonAbsent = 0, kButtonNormal, kButtonHot, kButtonPressed };

struct TabGeometry {
  int width = 0;   // W, the client width
  int height = 0;  // H, the client height
  unsigned styles = 0;
  std::array<int, 5> buttons{};  // TabButtonState per TabButton
  int first_visible = 0;

  // Lays the tabs out for a mode; `label_widths` holds each label's measured width.
  void RecalcLayout(TabItems& tabs, const std::vector<int>& label_widths, int mode, int index);
  // The present buttons' count n and the start of the tab area B = n·e + 3 (0 without buttons).
  int ButtonCount() const;
  int TabAreaStart() const;
  int ButtonWidth() const { return height - 3; }
  // Hit code: a tab index, -1 first, -2 previous, -3 next, -4 last, -5 close, -6 nowhere.
  int HitTest(const TabItems& tabs, int x, int y) const;
  // The drawn rectangle of a button (empty when absent).
  Box ButtonRect(TabButton button) const;

 private:
  int ComputeTabWidths(TabItems& tabs, const std::vector<int>& label_widths) const;
  void PositionTabs(TabItems& tabs, int area_start) const;
  void Recompute(TabItems& tabs, const std::vector<int>& label_widths, int area_start) const;
};

// Hit codes.
constexpr int TabHitFirst = -1, TabHitPrevious = -2, TabHitNext = -3, TabHitLast = -4, TabHitClose = -5,
              TabHitNone = -6;

// Whether a point lies inside a tab's six-point outline (the polygon region, winding fill).
bool PolygonContains(const std::array<Point, 6>& polygon, int x, int y);

}  // namespace custom_tab
