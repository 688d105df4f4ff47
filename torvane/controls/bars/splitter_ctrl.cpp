/*
 * Turns a static control into a bar that resizes the windows linked on its two sides. A press
 * captures the mouse and records the start, each mouse move lets Track clamp the pointer to the
 * limits, and only the release moves the bar and its windows, in one step through MoveBy. The
 * limits are in the parent's client coordinates, while the drag points are kept in screen
 * coordinates. Windows must be linked after the control is subclassed, because the direction and
 * the parent are found there.
 */
#include "torvane/controls/bars/splitter_ctrl.h"

#include "platform/ui/gdi.h"
#include "platform/ui/win_app.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CExtSplitterCtrl, CStatic)
  ON_WM_PAINT()
  ON_WM_MOVE()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CExtSplitterCtrl::CExtSplitterCtrl()
    : m_hCursorWE(::LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_SIZEWE))),
      m_hCursorNS(::LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_SIZENS))) {}

void CExtSplitterCtrl::PreSubclassWindow() {
  CRect client;
  GetClientRect(&client);
  m_bHorizontal = client.Width() >= client.Height();
  m_hParent = ::GetParent(m_hWnd);
  // Read before the next line sets SS_NOTIFY on every bar; afterwards the template's choice could
  // no longer be told. The static control needs that style to receive mouse messages at all.
  m_bNotifyParent = (GetStyle() & SS_NOTIFY) != 0;
  ModifyStyle(0, WS_CHILD | SS_NOTIFY);
  m_nMinBefore = m_nMinAfter = 6;
  RecalcLimits();
}

RECT CExtSplitterCtrl::RectInParent(HWND window) const {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(nullptr, m_hParent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int CExtSplitterCtrl::Position() const {
  const RECT rect = RectInParent(m_hWnd);
  return m_bHorizontal ? rect.top : rect.left;
}

int CExtSplitterCtrl::AddLinkedWindow(int side, HWND window) {
  m_links.push_back({window, side, 1});
  LimitByWindow(Position(), window, side);
  return 1;
}

void CExtSplitterCtrl::RecalcLimits() {
  // MoveBy moves the bar first and the linked windows after it, so limits taken in between would
  // mix old and new edges.
  if (m_bMoving || !m_hParent) return;
  const int position = Position();
  RECT client{};
  ::GetClientRect(m_hParent, &client);
  m_nLowest = m_bHorizontal ? client.top : client.left;
  m_nHighest = m_bHorizontal ? client.bottom : client.right;
  for (const Link& link : m_links) LimitByWindow(position, link.window, link.side);
}

// Narrows one limit so that the window keeps its minimum size, counting any gap between it and the
// bar. With a window before the bar from 0 to 100 and the bar at 104, the lowest position is 0 + 6
// + 4 = 10; there the window ends at 6. Links can only tighten the range, which is why
// RecalcLimits starts again from the whole client area.
void CExtSplitterCtrl::LimitByWindow(int position, HWND window, int side) {
  const RECT rect = RectInParent(window);
  const int near_edge = m_bHorizontal ? rect.top : rect.left;
  const int far_edge = m_bHorizontal ? rect.bottom : rect.right;
  if (side == kBefore) {
    m_nLowest = std::max(m_nLowest, near_edge + m_nMinBefore + (position - far_edge));
  } else {
    m_nHighest = std::min(m_nHighest, far_edge - m_nMinAfter - (near_edge - position));
  }
}

void CExtSplitterCtrl::OnPaint() {
  CPaintDC dc(this);
  if (!m_bBorder) return;
  CRect client;
  GetClientRect(&client);
  dc.Draw3dRect(&client, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

void CExtSplitterCtrl::OnMove(int, int) {
  Default();
  RecalcLimits();
}

BOOL CExtSplitterCtrl::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_bHorizontal ? m_hCursorNS : m_hCursorWE);
  return FALSE;
}

void CExtSplitterCtrl::OnLButtonDown(UINT, CPoint point) {
  Default();
  if (m_bDragging) return;
  m_bDragging = TRUE;
  SetCapture();
  POINT screen = point;
  ClientToScreen(&screen);
  m_nDragStart = Along(screen);
  m_ptCurrent = screen;
  // The distance from the bar's edge to the pointer. Track adds it to both limits, so that the
  // edge and not the pointer is held in range: gripped at 3 with limits 10 to 200, the pointer may
  // go from 13 to 203.
  m_nGripOffset = Along(point);
  DrawFeedback();
}

void CExtSplitterCtrl::OnMouseMove(UINT, CPoint point) {
  if (m_bDragging) {
    DrawFeedback();
    Track(point);
  }
  Default();
}

void CExtSplitterCtrl::OnLButtonUp(UINT, CPoint point) {
  if (m_bDragging) {
    m_bDragging = FALSE;
    ::ReleaseCapture();
    DrawFeedback();
    Track(point);
    // Both values are screen coordinates. A distance of 0 moves nothing, but the main window still
    // gets its message.
    MoveBy(Along(m_ptCurrent) - m_nDragStart);
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->SendMessage(WM_SPLITTER_MOVED, 0, 0);
  }
  Default();
}

void CExtSplitterCtrl::Track(CPoint client_point) {
  // Equal limits leave no room: m_ptCurrent stays at the start and the drag ends with distance 0.
  if (m_nLowest == m_nHighest) return;
  POINT point = client_point;
  ::MapWindowPoints(m_hWnd, m_hParent, &point, 1);
  LONG& along = m_bHorizontal ? point.y : point.x;
  // std::clamp needs its bounds in order, so when the limits cross, the upper one is raised to the
  // lower and the bar is pinned there.
  along = std::clamp<LONG>(along, m_nGripOffset + m_nLowest, m_nGripOffset + std::max(m_nLowest, m_nHighest));
  ::MapWindowPoints(m_hParent, nullptr, &point, 1);
  m_ptCurrent = point;
}

void CExtSplitterCtrl::MoveBy(int distance) {
  if (distance == 0) return;
  m_bMoving = TRUE;
  // Moves without repainting and only invalidates the parent, so that one UpdateWindow at the end
  // paints everything. The old area is erased only where a window gives up space.
  auto move = [this](HWND window, RECT from, RECT to, bool shrinks) {
    ::InvalidateRect(m_hParent, &from, shrinks);
    ::MoveWindow(window, to.left, to.top, to.right - to.left, to.bottom - to.top, FALSE);
    ::InvalidateRect(m_hParent, &to, FALSE);
  };
  const RECT bar = RectInParent(m_hWnd);
  RECT moved = bar;
  ::OffsetRect(&moved, m_bHorizontal ? 0 : distance, m_bHorizontal ? distance : 0);
  move(m_hWnd, bar, moved, true);
  for (const Link& link : m_links) {
    const RECT from = RectInParent(link.window);
    RECT to = from;
    // Only the edge facing the bar moves; the outer edge stays. A distance of -20 takes 20 pixels
    // from each window before the bar and gives 20 to each one after it.
    LONG& edge = link.side == kBefore ? (m_bHorizontal ? to.bottom : to.right) : (m_bHorizontal ? to.top : to.left);
    edge += distance;
    const bool shrinks = link.side == kBefore ? distance < 0 : distance > 0;
    move(link.window, from, to, shrinks);
  }
  ::UpdateWindow(m_hParent);
  // The signed distance travels in an unsigned code, so -20 arrives as 0xFFFFFFEC and must be cast
  // back. m_bMoving is still set here, so a RecalcLimits call from the parent's handler does
  // nothing.
  if (m_bNotifyParent) {
    NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(distance)};
    ::SendMessageW(m_hParent, WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&header));
  }
  m_bMoving = FALSE;
}

void CExtSplitterCtrl::DrawFeedback() {
  if (!m_bDragFeedback) return;
  RECT rect{};
  GetWindowRect(&rect);
  if (!m_bFeedbackAtStart) ::OffsetRect(&rect, m_ptCurrent.x - m_nDragStart, 0);
  // PATINVERT combines brush and screen by XOR, so a second call on the same rectangle restores
  // the pixels.
  CClientDC screen(HWND_DESKTOP);
  ::PatBlt(screen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
}
