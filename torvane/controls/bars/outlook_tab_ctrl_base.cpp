/*
 * Keeps an ordered list of items, each with a button and an optional child window, and shows the
 * window of the current one. RecalcLayout is the centre: it stores the rectangles that painting,
 * hit testing and tooltips later read, so a change to the items or layout options takes effect
 * only after it runs and the pane is repainted. Mouse messages become hover_ and pressed_ targets
 * through HitTest, and StateOf turns these into the state the Draw hooks receive. The grip poses
 * as a non-client area; dragging it moves buttons between the large stack and the row, which is
 * kept as the tail of the list.
 */
#include "torvane/controls/bars/outlook_tab_ctrl_base.h"

#include "torvane/controls/control_support.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr WCHAR kPaneClass[] = L"TorvaneOutlookPane";
constexpr UINT_PTR kHoverTimer = 1;

// Makes a separate font from the description of another, so that the member owns its handle and
// can delete it later. If the source can't be read, the target keeps the font it had.
void CopyFont(HGDIOBJ from, CFont* to) {
  LOGFONTW font{};
  if (GetObjectW(from, sizeof font, &font)) {
    to->DeleteObject();
    to->CreateFontIndirect(&font);
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(OutlookTabCtrlBase, CWnd)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
  ON_WM_NCPAINT()
  ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
  ON_WM_NCHITTEST()
  ON_WM_SETCURSOR()
  ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
  ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

OutlookTabCtrlBase::~OutlookTabCtrlBase() {
  items_.clear();
  current_ = first_large_ = last_large_ = nullptr;
}

BOOL OutlookTabCtrlBase::Create(const WCHAR*, const WCHAR*, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return Create(style, parent, rect, id);
}

BOOL OutlookTabCtrlBase::Create(DWORD style, CWnd* parent, const RECT& rect, UINT id) {
  // The fonts are set before CreateEx because a subclass's WM_CREATE handler may replace them
  // during that call.
  CopyFont(GetStockObject(DEFAULT_GUI_FONT), &caption_font_);
  CopyFont(GetStockObject(DEFAULT_GUI_FONT), &button_font_);
  // The border is remembered here and WS_BORDER removed from the style below, so the system
  // doesn't add its own; OnNcCalcSize makes the room and OnNcPaint draws it.
  border_ = (style & WS_BORDER) ? 1 : 0;
  if (!torvane::RegisterControlClass(kPaneClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW)) return FALSE;
  if (!CreateEx(0, kPaneClass, L"", (style & ~WS_BORDER) | WS_CLIPCHILDREN, rect, parent, id)) return FALSE;
  if (!InitControl()) return FALSE;
  // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, while the other flags leave
  // position, size and order alone.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  return TRUE;
}

// Adds an item and returns a pointer that stays valid when others are inserted, as the vector
// moves only the owning pointers. The first item becomes current and its window isn't hidden;
// later windows are. The button has no place until the next RecalcLayout.
OutlookItem* OutlookTabCtrlBase::InsertItem(HWND window, int position) {
  auto item = std::make_unique<OutlookItem>();
  item->window = window;
  OutlookItem* added = item.get();
  // An out-of-range position goes to the nearer end: with 3 items, -5 becomes 0 and 99 becomes 3.
  position = std::clamp(position, 0, static_cast<int>(items_.size()));
  items_.insert(items_.begin() + position, std::move(item));
  if (!current_) {
    current_ = items_.front().get();
  } else if (window) {
    ::ShowWindow(window, SW_HIDE);
  }
  return added;
}

void OutlookTabCtrlBase::SetImageLists(CImageList* large_list, CImageList* small_list,
                                       CImageList* large_disabled_list, CImageList* small_disabled_list) {
  auto copy = [](CImageList* from, CImageList& to, CSize& size) {
    // A null argument keeps the list already set. Otherwise the pane holds a duplicate, so the
    // caller goes on owning its own list.
    if (!from) return;
    to.DeleteImageList();
    to.Attach(ImageList_Duplicate(*from));
    size = to.m_hImageList ? to.GetIconSize() : CSize();
  };
  copy(large_list, large_, large_size_);
  copy(small_list, small_, small_size_);
  copy(large_disabled_list, large_disabled_, large_disabled_size_);
  copy(small_disabled_list, small_disabled_, small_disabled_size_);
}

// Counts visible items up to the first visible one in the row, which is enough because the row is
// the tail of the list.
int OutlookTabCtrlBase::LargeCount() const {
  int count = 0;
  for (const auto& item : items_) {
    if (!item->visible) continue;
    if (item->in_row) break;
    ++count;
  }
  return count;
}

int OutlookTabCtrlBase::RowCount() const {
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [](const auto& item) { return item->visible && item->in_row; }));
}

OutlookItem* OutlookTabCtrlBase::FirstSelectable() const {
  for (const auto& item : items_) {
    if (item->visible && !item->disabled) return item.get();
  }
  return nullptr;
}

// Layout and painting both ask this, so the space kept for the row and the separator left out
// without it stay in step.
bool OutlookTabCtrlBase::RowShown() const { return show_menu_button || !hide_empty_row || RowCount() != 0; }

int OutlookTabCtrlBase::GetCaptionHeight() {
  CClientDC dc(this);
  const ScopedSelection font(dc, caption_font_);
  // The 6 pixels are spread above and below the text, which DrawCaption centres: a 16-pixel font
  // gives a 22-pixel caption.
  return dc.GetTextExtent(L"H").cy + 6;
}

// Works in a fixed order: row flags, caption, bands, buttons, current window, tooltips. Each step
// uses the results of those before it. It doesn't repaint; callers that change the arrangement
// invalidate the window themselves.
void OutlookTabCtrlBase::RecalcLayout() {
  // Large buttons first: everything before the first item in the row.
  auto first_in_row = std::find_if(items_.begin(), items_.end(), [](const auto& item) { return item->in_row; });
  first_large_ = first_in_row == items_.begin() ? nullptr : items_.front().get();
  last_large_ = first_in_row == items_.begin() ? nullptr : std::prev(first_in_row)->get();
  // Whatever follows the first row item, hidden or not, is put in the row as well. An item flagged
  // in the middle of the list therefore takes all later ones with it.
  if (first_in_row != items_.end()) {
    for (auto it = items_.begin(); it != items_.end(); ++it) (*it)->in_row = it >= first_in_row ? 1 : 0;
  }

  const int large = LargeCount(), row = RowCount(), button = GetButtonHeight(), row_button = GetRowButtonWidth();
  const bool row_shown = RowShown();
  const int row_height = row_shown ? GetRowHeight() : 0;
  CRect client;
  GetClientRect(&client);
  caption_rect_ = window_rect_ = grip_rect_ = menu_rect_ = large_rect_ = row_rect_ = client;
  CRect area = client;  // what the caption leaves
  if (show_caption) {
    const int height = GetCaptionHeight();
    if (caption_at_bottom) {
      caption_rect_.top = client.bottom - height;
      area.bottom = caption_rect_.top;
    } else {
      caption_rect_.bottom = client.top + height;
      area.top = caption_rect_.bottom;
    }
  }
  // A large button takes its height plus one separator pixel. Without a row the stack needs one
  // separator less: three buttons of height 29 take 90 pixels with a row and 89 without.
  const int stack = std::max(0, large * (button + 1) - (row_shown ? 0 : 1));
  const int grip = GetGripHeight();
  // Modes 0 and 1 stack the bars from the bottom up, modes 2 and 3 from the top down; the row comes first (next to
  // the edge) in modes 0 and 2, the large buttons in modes 1 and 3; the grip is next to the window area.
  struct Band {
    CRect* rect;
    int height;
  };
  const Band row_band{&row_rect_, row_height}, large_band{&large_rect_, stack};
  const int mode = layout_mode >= 0 && layout_mode <= 3 ? layout_mode : 0;
  const bool row_first = mode == 0 || mode == 2;
  const Band bands[] = {row_first ? row_band : large_band, row_first ? large_band : row_band, {&grip_rect_, grip}};
  // Example for mode 0: in an area from 20 to 400 with row 30, stack 90 and grip 7, the row gets
  // 370 to 400, the stack 280 to 370, the grip 273 to 280 and the window 20 to 273.
  if (mode == 0 || mode == 1) {
    int bottom = area.bottom;
    for (const Band& band : bands) {
      band.rect->SetRect(area.left, bottom - band.height, area.right, bottom);
      bottom -= band.height;
    }
    // When the bands need more than the area has, the window area shrinks to zero height instead
    // of turning upside down.
    window_rect_.SetRect(area.left, area.top, area.right, std::max<LONG>(area.top, bottom));
  } else {
    int top = area.top;
    for (const Band& band : bands) {
      band.rect->SetRect(area.left, top, area.right, top + band.height);
      top += band.height;
    }
    window_rect_.SetRect(area.left, top, area.right, std::max<LONG>(top, area.bottom));
  }
  menu_rect_ = row_rect_;
  // Without a menu button this rectangle has no width, so HitTest can't find it and the row keeps
  // the full width.
  menu_rect_.left = row_rect_.right - (show_menu_button ? row_button : 0);
  row_rect_.right = menu_rect_.left;

  int x = row_rect_.left;
  // Alignment 0 packs the buttons to the right, but only if they fit: three of width 24 start 72
  // pixels before the right end. Otherwise they start at the left and the last ones run past the
  // end.
  if (row_alignment == 0 && row * row_button < row_rect_.Width()) x = row_rect_.right - row * row_button;
  int k = 0, previous_bottom = large_rect_.top;
  // Decides which button is a pixel shorter when no row is shown. For three of height 29, even
  // steps give 0-30, 30-60 and 60-89, the last losing its bottom separator; the other way gives
  // 0-29, 29-59 and 59-89, the first losing its top one. This must match the separator choice in
  // PaintContent.
  const bool even_steps = mode == 0 || mode == 3 || row_shown;
  for (const auto& item : items_) {
    if (!item->visible) {
      item->rect.SetRectEmpty();
      continue;
    }
    if (item->in_row) {
      item->rect.SetRect(x, row_rect_.top, x + row_button, row_rect_.bottom);
      x += row_button;
    } else if (even_steps) {
      const int top = large_rect_.top + k * (button + 1);
      item->rect.SetRect(large_rect_.left, top, large_rect_.right, std::min<LONG>(top + button + 1, large_rect_.bottom));
      ++k;
    } else {
      const int height = k == 0 ? button : button + 1;
      item->rect.SetRect(large_rect_.left, previous_bottom, large_rect_.right, previous_bottom + height);
      previous_bottom += height;
      ++k;
    }
  }

  OutlookItem* previous = current_;
  // A hidden current item is replaced by the first visible, enabled one, or by null if there is
  // none. OnItemSelected isn't called for this change.
  if (!current_ || !current_->visible) current_ = FirstSelectable();
  if (current_ && current_->window) {
    ::MoveWindow(current_->window, window_rect_.left, window_rect_.top, window_rect_.Width(), window_rect_.Height(),
                 TRUE);
    ::ShowWindow(current_->window, SW_SHOW);
  }
  if (previous && previous != current_ && previous->window) ::ShowWindow(previous->window, SW_HIDE);
  RebuildTooltips();
}

// Tools are numbered from 1 without gaps, so tool_count_ is enough to remove the old set. They are
// rebuilt after each layout because a tool keeps the rectangle it was added with.
void OutlookTabCtrlBase::RebuildTooltips() {
  if (!tooltip_ || !tooltip_->m_hWnd) return;
  for (int id = tool_count_; id >= 1; --id) tooltip_->DelTool(this, id);
  tool_count_ = 0;
  for (const auto& item : items_) {
    if (!item->visible || !item->in_row) continue;
    // The number advances only on success, so a failed tool's id goes to the next item.
    if (tooltip_->AddTool(this, item->caption, &item->rect, tool_count_ + 1)) ++tool_count_;
  }
}

void OutlookTabCtrlBase::SelectItem(OutlookItem* item) {
  if (!item || item == current_ || !item->visible) return;
  // Layout moves only the current item's window, so this one may still have an old size and is
  // placed first. It is shown before the old window is hidden, so the area isn't bare in between.
  if (item->window) {
    ::MoveWindow(item->window, window_rect_.left, window_rect_.top, window_rect_.Width(), window_rect_.Height(), TRUE);
    ::ShowWindow(item->window, SW_SHOW);
  }
  if (current_ && current_->window) ::ShowWindow(current_->window, SW_HIDE);
  current_ = item;
  Invalidate(FALSE);
}

OutlookTarget OutlookTabCtrlBase::HitTest(CPoint point) const {
  for (const auto& item : items_) {
    if (!item->visible || !item->rect.PtInRect(point)) continue;
    // A disabled button ends the search with no target, so it can't be hovered or pressed.
    if (item->disabled) return {};
    return {OutlookTarget::kItem, item.get()};
  }
  if (grip_rect_.PtInRect(point)) return {OutlookTarget::kGrip, nullptr};
  if (menu_rect_.PtInRect(point)) return {OutlookTarget::kMenuButton, nullptr};
  return {};
}

// With nothing pressed, an unselected button under the cursor and a selected one away from it are
// highlighted, and a selected one under the cursor is hot. During a press the selected button
// stays highlighted, and the pressed one is hot only while the cursor is on it.
BOOL OutlookTabCtrlBase::GetButtonState(const OutlookButtonState& state, BOOL* highlight, BOOL* hot) {
  const bool pressing = pressed_.area != OutlookTarget::kNone;
  if (hot) *hot = state.hovered && (pressing ? state.pressed : state.selected);
  // Without a highlight pointer the result tells whether anything is pressed.
  if (!highlight) return pressing;
  *highlight = pressing ? state.selected : (state.selected != state.hovered);
  return *highlight;
}

OutlookButtonState OutlookTabCtrlBase::StateOf(const OutlookItem* item) const {
  const OutlookTarget target{OutlookTarget::kItem, const_cast<OutlookItem*>(item)};
  return {static_cast<BYTE>(item == current_), static_cast<BYTE>(hover_ == target),
          static_cast<BYTE>(pressed_ == target)};
}

OutlookButtonState OutlookTabCtrlBase::StateOfMenuButton() const {
  return {0, static_cast<BYTE>(hover_.area == OutlookTarget::kMenuButton),
          static_cast<BYTE>(pressed_.area == OutlookTarget::kMenuButton)};
}

BOOL OutlookTabCtrlBase::PreTranslateMessage(MSG* msg) {
  // The tooltip control needs to see the pane's mouse messages to time its tips, so they are
  // relayed before normal handling.
  if (tooltip_ && tooltip_->m_hWnd) tooltip_->RelayEvent(msg);
  return CWnd::PreTranslateMessage(msg);
}

void OutlookTabCtrlBase::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  RecalcLayout();
}

void OutlookTabCtrlBase::PaintContent(CDC* dc) {
  dc->SetBkMode(TRANSPARENT);
  if (show_caption) {
    const ScopedSelection font(*dc, caption_font_);
    DrawCaption(dc, caption_rect_);
  }
  DrawGrip(dc, grip_rect_);
  const bool row_shown = RowShown();
  if (show_menu_button) {
    DrawMenuButton(dc, menu_rect_);
    // The row's background goes down before the buttons, so the part they don't cover has the
    // plain look.
    DrawButtonBackground(dc, OutlookButtonState{}, row_rect_);
  } else if (!hide_empty_row || RowCount() != 0) {
    DrawButtonBackground(dc, OutlookButtonState{}, row_rect_);
  }
  if (current_) {
    const ScopedSelection font(*dc, button_font_);
    for (const auto& item : items_) {
      if (!item->visible) continue;
      CRgn clip;
      clip.CreateRectRgnIndirect(&item->rect);
      // Clipping keeps an icon or text from spilling into the neighbouring button. The DC takes a
      // copy of the region, so clip may be destroyed at the end of the pass.
      dc->SelectClipRgn(&clip);
      if (item->in_row) {
        DrawRowButton(dc, item.get(), item.get());
      } else {
        BOOL separator = TRUE;
        // With a row shown, every large button has a separator. Without one, the button at the end
        // of the stack where the separator would touch the edge goes without: the last in modes 0
        // and 3, the first in modes 1 and 2.
        if (!row_shown) {
          const bool top_down = layout_mode == 0 || layout_mode == 3;
          separator = top_down ? item.get() != last_large_ : item.get() != first_large_;
        }
        DrawButton(dc, item.get(), item.get(), separator);
      }
    }
    dc->SelectClipRgn(nullptr);
  } else {
    dc->FillSolidRect(&window_rect_, GetSysColor(COLOR_WINDOW));
  }
}

void OutlookTabCtrlBase::OnPaint() {
  // The client area drawn into memory, copied to the window in one transfer.
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC buffer(&paint, client);
  // If the memory bitmap couldn't be made nothing is drawn, but the CPaintDC still marks the area
  // as painted.
  if (buffer.HoldsBitmap()) PaintContent(&buffer);
}

LRESULT OutlookTabCtrlBase::OnPrintClient(WPARAM dc, LPARAM) {
  PaintContent(CDC::FromHandle(reinterpret_cast<HDC>(dc)));
  return 0;
}

void OutlookTabCtrlBase::OnNcPaint() {
  Default();
  if (!border_) return;
  CWindowDC dc(this);
  DrawBorder(&dc);
}

LRESULT OutlookTabCtrlBase::OnNcCalcSize(WPARAM, LPARAM lparam) {
  const LRESULT result = Default();
  if (border_) {
    // Both forms of this message have a RECT at the start of lparam's data, so one cast serves
    // either. Default has already turned it into the client area, which loses one more pixel per
    // side for the border.
    auto* rect = reinterpret_cast<RECT*>(lparam);
    ::InflateRect(rect, -1, -1);
  }
  return result;
}

LRESULT OutlookTabCtrlBase::OnNcHitTest(CPoint point) {
  ScreenToClient(&point);
  // This makes presses on the grip arrive as non-client messages. The code is returned even with
  // the grip disabled; the handlers check grip_enabled themselves.
  if (grip_rect_.PtInRect(point)) return kGripHitCode;
  return Default();
}

BOOL OutlookTabCtrlBase::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  if (hit == kGripHitCode && grip_enabled) {
    ::SetCursor(LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_SIZENS)));
    return TRUE;
  }
  return CWnd::OnSetCursor(window, hit, message);
}

LRESULT OutlookTabCtrlBase::OnNcLButtonDown(WPARAM hit, LPARAM point) {
  if (hit == static_cast<WPARAM>(kGripHitCode) && grip_enabled) {
    drag_start_ = CPoint(point);
    // Non-client messages carry screen coordinates, while the captured WM_MOUSEMOVE that follows
    // carries client ones, so the start point is converted for OnMouseMove to compare.
    ScreenToClient(&drag_start_);
    drag_large_count_ = LargeCount();
    pressed_ = {OutlookTarget::kGrip, nullptr};
    SetCapture();
  }
  return Default();
}

LRESULT OutlookTabCtrlBase::OnNcLButtonDblClk(WPARAM hit, LPARAM) {
  if (hit == static_cast<WPARAM>(kGripHitCode) && grip_enabled) {
    // Acts as a toggle: if any visible item is in the row, all visible ones become large;
    // otherwise all go to the row. With 3 large and 2 in the row, the first double click gives 5
    // large and the next gives none.
    const BYTE to_row = RowCount() != 0 ? 0 : 1;
    for (const auto& item : items_) {
      if (item->visible) item->in_row = to_row;
    }
    RecalcLayout();
    Invalidate();
  }
  return Default();
}

// Makes the first count visible items large and sends the other visible ones to the row; hidden
// items don't use up a place.
void OutlookTabCtrlBase::SetLargeCount(int count) {
  int placed = 0;
  for (const auto& item : items_) {
    if (!item->visible) continue;
    item->in_row = placed < count ? 0 : 1;
    ++placed;
  }
  RecalcLayout();
  Invalidate();
}

void OutlookTabCtrlBase::OnMouseMove(UINT, CPoint point) {
  if (pressed_.area == OutlookTarget::kGrip) {
    // The steps are measured from the start of the drag, not the last move, so rounding errors
    // don't add up. With button height 29, moving up 40 pixels gives -40 / 30, rounded to -1;
    // modes 0 and 1 have their bars at the bottom, so the sign flips and one more button becomes
    // large.
    double steps = std::round(static_cast<double>(point.y - drag_start_.y) / (GetButtonHeight() + 1));
    if (layout_mode == 0 || layout_mode == 1) steps = -steps;
    const int count = std::clamp(drag_large_count_ + static_cast<int>(steps), 0, LargeCount() + RowCount());
    if (count != LargeCount()) SetLargeCount(count);
    return;
  }
  const OutlookTarget hit = HitTest(point);
  // Leaving the buttons is not handled here, because no move message arrives once the cursor is
  // outside the window; the timer clears the hover instead.
  if (hit.area == OutlookTarget::kNone || hit == hover_) return;
  const bool was_none = hover_.area == OutlookTarget::kNone;
  hover_ = hit;
  Invalidate(FALSE);
  // Started only when hovering begins; moving from one button to another keeps the running timer.
  if (was_none) hover_timer_ = SetTimer(kHoverTimer, 10);
}

void OutlookTabCtrlBase::OnLButtonDown(UINT, CPoint point) {
  const OutlookTarget hit = HitTest(point);
  if (hit.area == OutlookTarget::kNone) return;
  pressed_ = hit;
  Invalidate(FALSE);
  // Capture brings the button release here even when it happens outside the window.
  SetCapture();
}

void OutlookTabCtrlBase::OnLButtonUp(UINT, CPoint point) {
  if (pressed_.area == OutlookTarget::kNone) return;
  const OutlookTarget hit = HitTest(point);
  // A click counts only if released on the target where it was pressed, and a click on the current
  // item does nothing.
  const bool act = hit == pressed_ && hit.area != OutlookTarget::kGrip &&
                   (hit.area == OutlookTarget::kMenuButton || hit.item != current_);
  pressed_ = {};
  // This sends WM_CAPTURECHANGED at once, and OnCaptureChanged clears the hover and pressed
  // targets; the code below therefore works from the local hit.
  ReleaseCapture();
  if (act && hit.area == OutlookTarget::kMenuButton) {
    OnMenuButtonClick(menu_rect_);
  } else if (act && CanSelectItem(hit.item)) {
    SelectItem(hit.item);
    if (hit.item->window) ::SetFocus(hit.item->window);
    // Comes after the switch and the focus change, so the hook runs with the new item current.
    OnItemSelected(hit.item);
  }
  Invalidate(FALSE);
}

void OutlookTabCtrlBase::StopHover() {
  if (hover_timer_) KillTimer(hover_timer_);
  hover_timer_ = 0;
  hover_ = {};
}

void OutlookTabCtrlBase::OnTimer(UINT_PTR id) {
  if (id != kHoverTimer) return CWnd::OnTimer(id);
  CPoint cursor;
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  // Polls the real cursor position every 10 ms or so; the hover ends once the cursor is on no
  // target or on the grip.
  const OutlookTarget hit = HitTest(cursor);
  if (hit.area == OutlookTarget::kNone || hit.area == OutlookTarget::kGrip) {
    StopHover();
    Invalidate(FALSE);
  }
}

void OutlookTabCtrlBase::OnCaptureChanged(CWnd* window) {
  // Capture passing to this same window isn't a loss. In other cases, such as another window
  // taking it during a drag, the press is dropped without acting on it.
  if (window && window->m_hWnd == m_hWnd) return;
  StopHover();
  pressed_ = {};
  Invalidate(FALSE);
}
