/*
 * Lets CDialog handle each command, notification or routed event first and then, if the matching
 * route flag is 1 and there is a parent, passes it on, so both may act on it. The parent's result
 * then replaces the page's own.
 */
#include "torvane/controls/tabs/tab_page_ssl.h"

BOOL CTabPageSSL::OnCommand(WPARAM wparam, LPARAM lparam) {
  const BOOL handled = CDialog::OnCommand(wparam, lparam);
  if (m_bRouteCommand == 1 && ::GetParent(m_hWnd))
    return static_cast<BOOL>(::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, wparam, lparam));
  return handled;
}

BOOL CTabPageSSL::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  const BOOL handled = CDialog::OnNotify(wparam, lparam, result);
  if (m_bRouteNotify == 1 && ::GetParent(m_hWnd)) {
    *result = ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, wparam, lparam);
    return TRUE;
  }
  return handled;
}

BOOL CTabPageSSL::OnCmdMsg(UINT id, int code, void* extra) {
  const BOOL handled = CDialog::OnCmdMsg(id, code, extra);
  // Other codes stay with the page even when routing is on.
  if (m_bRouteCmdMsg == 1 && code == kControlEvent) {
    if (CWnd* parent = GetParent()) return parent->OnCmdMsg(id, code, extra);
  }
  return handled;
}
