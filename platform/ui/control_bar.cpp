/*
 * Places control bars along the edges of their parent and lets update handlers set the state of
 * toolbar buttons. RepositionBars sends one shared layout record to the bars in turn; each takes a
 * strip off its rectangle and queues its own move, and what remains goes to the left-over window.
 * The order of the children therefore decides which bar gets the outer strip. At idle time a
 * visible bar finds its owner or parent and passes it to OnUpdateCmdUI, while CToolCmdUI writes
 * the answers to the buttons.
 */
#include "platform/ui/control_bar.h"

#include "platform/ui/win_app.h"

#include <algorithm>

namespace {

// The width of a CBRS_BORDER_* edge.
constexpr int kBarEdge = 2;

}  // namespace

namespace ui {

bool HasCommandHandler(CWnd* target, UINT id) {
  // Only looks for an entry and runs nothing. The climb ends after the first window that is not a
  // child, or when a parent has no permanent object; the application is asked last.
  for (CWnd* wnd = target; wnd;) {
    if (wnd->FindEntry(ui::EntryKind::kCommand, WM_COMMAND, CN_COMMAND, id)) return true;
    if (!(wnd->GetStyle() & WS_CHILD)) break;
    wnd = CWnd::FromHandlePermanent(::GetParent(wnd->m_hWnd));
  }
  CWinApp* app = AfxGetApp();
  return app && app->FindEntry(ui::EntryKind::kCommand, WM_COMMAND, CN_COMMAND, id);
}

}  // namespace ui

CRect CWnd::RepositionBars(UINT first, UINT last, UINT left_over, UINT flags, RECT* rect_param, const RECT* client,
                           BOOL stretch) {
  ui::SizeParentParams layout;
  layout.stretch = stretch;
  if (client) {
    layout.rect = *client;
  } else {
    GetClientRect(&layout.rect);
  }
  const bool query = flags & reposQuery;
  // A query leaves defer null: the bars still reduce the rectangle, but no window moves.
  layout.defer = query ? nullptr : ::BeginDeferWindowPos(8);
  // Id 0 names no left-over window: plenty of children carry it without meaning to fill the window.
  HWND left_over_window = nullptr;
  // Children are visited from the top of the z-order. In a 200 by 100 client area, a top bar 20
  // high followed by a left bar 30 wide leaves (30, 20) to (200, 100).
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const auto id = static_cast<UINT>(::GetDlgCtrlID(child));
    if (left_over != 0 && id == left_over) {
      left_over_window = child;
    } else if (id >= first && id <= last) {
      ::SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
  }
  CRect rest(layout.rect);
  // Here rect_param holds four insets; they must be read before a query overwrites the same
  // rectangle with the result.
  if ((flags & reposExtra) && rect_param) {
    rest.DeflateRect(rect_param->left, rect_param->top, rect_param->right, rect_param->bottom);
  }
  if (query) {
    if (rect_param) *rect_param = rest;
    return rest;
  }
  if (left_over_window && layout.defer) {
    layout.defer = ::DeferWindowPos(layout.defer, left_over_window, nullptr, rest.left, rest.top, rest.Width(),
                                    rest.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (layout.defer) ::EndDeferWindowPos(layout.defer);
  return rest;
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
  m_cxLeftBorder = left, m_cyTopBorder = top, m_cxRightBorder = right, m_cyBottomBorder = bottom;
}

BOOL CControlBar::CreateBar(const WCHAR* class_name, DWORD ctrl_style, DWORD style, CWnd* parent, UINT id) {
  // The CBRS_* bits are kept here and removed from the window style, where the control would take
  // them for styles of its own.
  m_dwStyle = style & CBRS_ALL;
  // The bar is placed by RepositionBars, never by the control's own parent alignment.
  const DWORD window_style =
      (style & ~CBRS_ALL) | WS_CHILD | ctrl_style | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  return CWnd::CreateEx(0, class_name, nullptr, window_style, CRect(), parent, id);
}

void CControlBar::CalcInsideRect(RECT& rect, BOOL horizontal) const {
  if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += kBarEdge;
  if (m_dwStyle & CBRS_BORDER_TOP) rect.top += kBarEdge;
  if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= kBarEdge;
  if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= kBarEdge;
  // The borders run along the bar: a vertical bar turns them.
  if (horizontal) {
    rect.left += m_cxLeftBorder, rect.right -= m_cxRightBorder;
    rect.top += m_cyTopBorder, rect.bottom -= m_cyBottomBorder;
  } else {
    // A vertical bar gets its top border on the left and its left border at the top, and likewise
    // for the other two.
    rect.left += m_cyTopBorder, rect.right -= m_cyBottomBorder;
    rect.top += m_cxLeftBorder, rect.bottom -= m_cxRightBorder;
  }
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  CRect inside;
  // Insetting an empty rectangle makes its size negative, and the negated size is the room the
  // borders need: left and right borders of 6 with no edges give a width of -12, so 12.
  CalcInsideRect(inside, horizontal);
  if (horizontal) return {stretch ? ui::kStretchedBar : -inside.Width(), -inside.Height()};
  return {-inside.Width(), stretch ? ui::kStretchedBar : -inside.Height()};
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lparam) {
  auto* layout = reinterpret_cast<ui::SizeParentParams*>(lparam);
  const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  if (!(GetStyle() & WS_VISIBLE) || !align) return 0;  // a hidden bar takes no room
  CRect free(layout->rect);
  CSize size = CalcFixedLayout(layout->stretch, IsHorizontal());
  // Cuts the wanted size, a stretched length included, to the space left. The inner max stops an
  // inverted rectangle from giving a negative size.
  size.cx = std::min<LONG>(size.cx, std::max(free.Width(), 0));
  size.cy = std::min<LONG>(size.cy, std::max(free.Height(), 0));
  CRect item(free.TopLeft(), size);
  if (align & CBRS_ALIGN_TOP) {
    layout->rect.top += size.cy;
  } else if (align & CBRS_ALIGN_BOTTOM) {
    // With 100 units of height free, a bar 30 high moves down by 70 and the free bottom edge rises
    // by 30.
    item.OffsetRect(0, free.Height() - size.cy);
    layout->rect.bottom -= size.cy;
  } else if (align & CBRS_ALIGN_LEFT) {
    layout->rect.left += size.cx;
  } else {
    item.OffsetRect(free.Width() - size.cx, 0);
    layout->rect.right -= size.cx;
  }
  // Thicknesses add up across the stacked bars, while along their length the longest one counts.
  if (IsHorizontal()) {
    layout->total.cy += size.cy;
    layout->total.cx = std::max(layout->total.cx, size.cx);
  } else {
    layout->total.cx += size.cx;
    layout->total.cy = std::max(layout->total.cy, size.cy);
  }
  if (layout->defer) {
    // The call may return a different handle, so the result must be stored for the next bar. A
    // null result makes the later bars and the final placement skip their moves.
    layout->defer = ::DeferWindowPos(layout->defer, m_hWnd, nullptr, item.left, item.top, item.Width(), item.Height(),
                                     SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM disable_if_no_handler, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  // A child window has no owner, so for an ordinary bar this gives null and the parent is used.
  CWnd* target = FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER));
  if (!target) target = FromHandlePermanent(::GetParent(m_hWnd));
  if (target) OnUpdateCmdUI(target, static_cast<BOOL>(disable_if_no_handler));
  return 0;
}

void CToolCmdUI::Enable(BOOL on) {
  m_bEnableChanged = TRUE;
  const auto state = static_cast<UINT>(::SendMessageW(m_pOther->m_hWnd, TB_GETSTATE, m_nID, 0));
  const UINT changed = on ? state | TBSTATE_ENABLED : state & ~TBSTATE_ENABLED;
  // Sent only on a real change, so that repeated idle updates do not redraw the button.
  if (changed != state) ::SendMessageW(m_pOther->m_hWnd, TB_SETSTATE, m_nID, MAKELPARAM(changed, 0));
}

void CToolCmdUI::SetCheck(int check) {
  const auto state = static_cast<UINT>(::SendMessageW(m_pOther->m_hWnd, TB_GETSTATE, m_nID, 0));
  // Both bits are cleared first, so checked and indeterminate exclude each other and the enabled
  // bit survives. With check 2, state 5 (enabled, checked) becomes 4 and then 20. Values other
  // than 1 and 2 leave the button unchecked.
  UINT changed = state & ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
  if (check == 1) changed |= TBSTATE_CHECKED;
  if (check == 2) changed |= TBSTATE_INDETERMINATE;
  if (changed != state) ::SendMessageW(m_pOther->m_hWnd, TB_SETSTATE, m_nID, MAKELPARAM(changed, 0));
}
