/*
 * Keeps child windows lying over the panes of a status bar. A window is tied to its pane by
 * command id and not by index, so the tie survives when panes are inserted before it. Inserting a
 * pane, hosting a window and a size change all end in RepositionControls, which looks up each pane
 * again and moves the windows in one batch.
 */
#include "torvane/controls/bars/status_control_bar.h"

CExtStatusControlBar::~CExtStatusControlBar() {
  for (const auto& control : m_arrPaneControls) {
    // The window may already have been destroyed elsewhere. One without bAutoDestroy is only
    // hidden and remains its creator's to destroy.
    if (!::IsWindow(control->hWnd)) continue;
    ::ShowWindow(control->hWnd, SW_HIDE);
    if (control->bAutoDestroy) ::DestroyWindow(control->hWnd);
  }
}

BOOL CExtStatusControlBar::AddIndicator(UINT id, int position) {
  const int count = GetCount();
  // A position equal to the count appends. An id already in use is refused, since hosted windows
  // find their pane by it.
  if (position < 0 || position > count || CommandToIndex(id) >= 0) return FALSE;
  // SetIndicators replaces all panes, so their settings are saved first, already in the new order.
  std::vector<_STATUSBAR_PANE_> panes(count + 1);
  for (int i = 0; i <= count; ++i) {
    if (i == position) {
      panes[i].nID = id;
    } else {
      // Panes behind the new one come from one index lower: with three panes and position 1, old
      // panes 0, 1 and 2 go to 0, 2 and 3.
      GetPaneInfoEx(i > position ? i - 1 : i, &panes[i]);
    }
  }
  std::vector<UINT> ids;
  for (const auto& pane : panes) ids.push_back(pane.nID);
  SetIndicators(ids.data(), static_cast<int>(ids.size()));
  for (int i = 0; i <= count; ++i) {
    if (i == position) continue;
    SetPaneInfo(i, panes[i].nID, panes[i].nStyle, panes[i].cxText);
    EnablePaneControls(i, !(panes[i].nStyle & SBPS_DISABLED));
    SetPaneText(i, panes[i].strText, TRUE);
  }
  RepositionControls();
  return TRUE;
}

BOOL CExtStatusControlBar::AddPaneControl(HWND window, UINT id, BOOL auto_destroy) {
  if (CommandToIndex(id) < 0) return FALSE;
  m_arrPaneControls.push_back(std::make_unique<_STATUSBAR_PANE_CTRL_>(_STATUSBAR_PANE_CTRL_{window, id, auto_destroy}));
  RepositionControls();
  return TRUE;
}

BOOL CExtStatusControlBar::GetPaneInfoEx(int index, _STATUSBAR_PANE_* pane) const {
  if (index < 0 || index >= GetCount()) return FALSE;
  GetPaneInfo(index, pane->nID, pane->nStyle, pane->cxText);
  pane->strText = GetPaneText(index);
  return TRUE;
}

BOOL CExtStatusControlBar::SetPaneInfoEx(int index, const _STATUSBAR_PANE_* pane) {
  if (index < 0 || index >= GetCount()) return FALSE;
  SetPaneInfo(index, pane->nID, pane->nStyle, pane->cxText);
  EnablePaneControls(index, !(pane->nStyle & SBPS_DISABLED));
  SetPaneText(index, pane->strText, TRUE);
  return TRUE;
}

void CExtStatusControlBar::SetPaneWidth(int index, int width) {
  _STATUSBAR_PANE_ pane;
  if (!GetPaneInfoEx(index, &pane)) return;
  pane.cxText = width;
  SetPaneInfoEx(index, &pane);
}

void CExtStatusControlBar::EnablePaneControls(int index, BOOL enable) {
  if (index < 0 || index >= GetCount()) return;
  const UINT id = GetItemID(index);
  for (const auto& control : m_arrPaneControls)
    if (control->nID == id && ::IsWindow(control->hWnd)) ::EnableWindow(control->hWnd, enable);
}

void CExtStatusControlBar::RepositionControls() {
  if (!m_hWnd || m_arrPaneControls.empty()) return;
  HDWP batch = ::BeginDeferWindowPos(static_cast<int>(m_arrPaneControls.size()));
  const int edge = ::GetSystemMetrics(SM_CXEDGE);
  CRect client;
  GetClientRect(&client);
  for (const auto& control : m_arrPaneControls) {
    const int index = CommandToIndex(control->nID);
    // An entry whose pane or window is gone stays in the list and is passed over.
    if (index < 0 || !::IsWindow(control->hWnd)) continue;
    CRect r;
    GetItemRect(index, &r);
    UINT id = 0, style = 0;
    int width = 0;
    GetPaneInfo(index, id, style, width);
    // The last pane's right edge is worked out here instead of taken from GetItemRect. A
    // stretching pane runs to the client edge, less room for a size grip. A fixed one adds three
    // edges to its text width: left 200, width 100 and an edge of 2 give 306.
    if (index == GetCount() - 1) {
      if (style & SBPS_STRETCH) {
        r.right = client.right - ((GetStyle() & SBARS_SIZEGRIP) ? edge + ::GetSystemMetrics(SM_CXSMICON) : 0);
      } else {
        r.right = r.left + 3 * edge + width;
      }
    }
    if (style & SBPS_NOBORDERS) {
      r.DeflateRect(edge, 1, edge, 1);
    } else {
      r.DeflateRect(edge, edge);
    }
    // DeferWindowPos returns null when it fails, and the batch must then be neither extended nor
    // ended.
    if (batch)
      batch = ::DeferWindowPos(batch, control->hWnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                               SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    ::RedrawWindow(control->hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
  }
  if (batch) ::EndDeferWindowPos(batch);
}

LRESULT CExtStatusControlBar::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The base class goes first, so that the pane rectangles read afterwards belong to the new size.
  const LRESULT result = CStatusBar::WindowProc(message, wparam, lparam);
  if (message == WM_SIZE) RepositionControls();
  return result;
}
