/*
 * Keeps a page, an id and a remembered focus window for each tab in three vectors that share the
 * tab's index, so they must grow and shrink together. A tab change by the user arrives as two
 * reflected notifications: the first saves the focus and hides the old page, the second shows the
 * new one. ActivatePage does both steps itself, because SetCurSel sends neither notification, and
 * so it does not call the activate and deactivate hooks.
 */
#include "torvane/controls/tabs/tab_ctrl_ssl.h"

BEGIN_MESSAGE_MAP(CTabCtrlSSL, CTabCtrl)
  ON_NOTIFY_REFLECT(TCN_SELCHANGING, OnSelChanging)
  ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

int CTabCtrlSSL::AddPage(const WCHAR* label, int page_id, CTabPageSSL* page, int delete_page) {
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<WCHAR*>(label ? label : L"");
  const int index = static_cast<int>(InsertItem(GetItemCount(), &item));
  if (index < 0) return -1;
  // The page's dialog must already have been created; otherwise the tab just inserted is taken out
  // again, so tabs and vectors keep the same count.
  if (!page || !page->m_hWnd) {
    DeleteItem(index);
    return -1;
  }
  m_tabs.push_back({page, delete_page});
  m_nPageIDs.push_back(page_id);
  ::SetParent(page->m_hWnd, m_hWnd);
  CRect client;
  GetClientRect(&client);
  if (client.Width() > 0 && client.Height() > 0) PositionPage(index, client.Width(), client.Height());
  // A nonzero result from the hook makes the page's first child the initial focus; zero keeps
  // whatever window has the focus after the hook.
  HWND focus = OnPageInit(index, page_id) ? ::GetWindow(page->m_hWnd, GW_CHILD) : ::GetFocus();
  m_hFocusWnd.push_back(focus);
  page->ShowWindow(index == 0 ? SW_SHOW : SW_HIDE);
  return index;
}

int CTabCtrlSSL::ActivatePage(int index) {
  if (index < 0 || index >= GetPageCount()) return 0;
  const int current = GetCurSel();
  if (index == current) return 1;
  if (current >= 0 && current < GetPageCount()) {
    // Saved before hiding, since hiding a page can move the focus off it.
    m_hFocusWnd[current] = ::GetFocus();
    m_tabs[current].pTabPage->ShowWindow(SW_HIDE);
  }
  SetCurSel(index);
  ShowCurrentPage(index);
  return 1;
}

void CTabCtrlSSL::ShowCurrentPage(int index) {
  CTabPageSSL* page = GetPage(index);
  if (!page || !page->m_hWnd) return;
  if (m_hFocusWnd[index] && ::IsWindow(m_hFocusWnd[index])) ::SetFocus(m_hFocusWnd[index]);
  CRect client;
  GetClientRect(&client);
  PositionPage(index, client.Width(), client.Height());
  page->ShowWindow(SW_SHOW);
}

// Leaves a margin of 4 around the page and room for the rows of tabs. In a client area of 300 by
// 200 with one row 20 high on top, the page lies at 4, 24 and measures 292 by 172; with the tabs
// at the bottom only its top changes, to 4.
void CTabCtrlSSL::PositionPage(int index, int client_width, int client_height) {
  CTabPageSSL* page = GetPage(index);
  if (!page) return;
  RECT item{};
  GetItemRect(index, &item);
  const int rows = static_cast<int>(SendMessage(TCM_GETROWCOUNT));
  const DWORD style = GetStyle();
  int left = 4, top = 4, width = 0, height = 0;
  if (style & TCS_VERTICAL) {
    const int band = rows * (item.right - item.left);
    width = client_width - band - 8;
    height = client_height - 8;
    if (!(style & TCS_RIGHT)) left = band + 4;
  } else {
    const int band = rows * (item.bottom - item.top);
    width = client_width - 8;
    height = client_height - band - 8;
    if (!(style & TCS_BOTTOM)) top = band + 4;
  }
  page->SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTabCtrlSSL::OnSelChanging(NMHDR*, LRESULT* result) {
  // The control still reports the old tab here; in OnSelChange it reports the new one.
  const int current = GetCurSel();
  if (CTabPageSSL* page = GetPage(current)) {
    OnPageDeactivate(current, m_nPageIDs[current]);
    m_hFocusWnd[current] = ::GetFocus();
    page->ShowWindow(SW_HIDE);
  }
  *result = 0;
}

void CTabCtrlSSL::OnSelChange(NMHDR*, LRESULT* result) {
  const int current = GetCurSel();
  if (GetPage(current)) {
    ShowCurrentPage(current);
    OnPageActivate(current, m_nPageIDs[current]);
  }
  *result = 0;
}

void CTabCtrlSSL::OnSetFocus(CWnd*) {
  Default();
  const int current = GetCurSel();
  if (GetPage(current) && m_hFocusWnd[current] && ::IsWindow(m_hFocusWnd[current])) ::SetFocus(m_hFocusWnd[current]);
}

void CTabCtrlSSL::OnKillFocus(CWnd*) {
  Default();
  const int current = GetCurSel();
  if (GetPage(current)) m_hFocusWnd[current] = ::GetFocus();
}

void CTabCtrlSSL::OnSize(UINT, int cx, int cy) {
  Default();
  const int current = GetCurSel();
  if (CTabPageSSL* page = GetPage(current)) {
    // Only the current page follows the new size; the others are placed when ShowCurrentPage shows
    // them.
    PositionPage(current, cx, cy);
    page->ShowWindow(SW_SHOW);
  }
}

void CTabCtrlSSL::OnDestroy() {
  for (int i = GetPageCount() - 1; i >= 0; --i) {
    // The hook runs while the page's window still exists. The page object is deleted only after
    // its window, and only if bDelete is exactly 1.
    OnPageDestroy(i, m_nPageIDs[i]);
    CTabPageSSL* page = m_tabs[i].pTabPage;
    if (page->m_hWnd) page->DestroyWindow();
    if (m_tabs[i].bDelete == 1) delete page;
  }
  m_tabs.clear();
  m_hFocusWnd.clear();
  m_nPageIDs.clear();
  Default();
}

BOOL CTabCtrlSSL::OnCommand(WPARAM wparam, LPARAM lparam) {
  // The base class is not called: the parent gets the message unchanged and its answer to a
  // command is dropped.
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, WM_COMMAND, wparam, lparam);
  return TRUE;
}

BOOL CTabCtrlSSL::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  HWND parent = ::GetParent(m_hWnd);
  *result = parent ? ::SendMessageW(parent, WM_NOTIFY, wparam, lparam) : 0;
  return TRUE;
}

BOOL CTabCtrlSSL::OnCmdMsg(UINT id, int code, void* extra) {
  if (code == kControlEvent) {
    CWnd* parent = GetParent();
    return parent ? parent->OnCmdMsg(id, code, extra) : FALSE;
  }
  return CTabCtrl::OnCmdMsg(id, code, extra);
}
