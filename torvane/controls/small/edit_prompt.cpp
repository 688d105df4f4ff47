/*
 * The prompt is kept as the control's real window text, and m_bPrompt tells whether that text is
 * the prompt or the user's. CtlColor picks the text colour by the flag, and DefWindowProc uses it
 * to report empty text and to drop an empty WM_SETTEXT. Setting text other than the prompt clears
 * the flag, and so does the first key or click, through LeavePrompt. A flash is a tick count that
 * OnTimer runs down, on a timer that lives until the window is destroyed.
 */
#include "torvane/controls/small/edit_prompt.h"

BEGIN_MESSAGE_MAP(CXEditPrompt, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_KEYDOWN()
  ON_WM_SETFOCUS()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_MBUTTONDOWN, OnMButtonDown)
  ON_WM_RBUTTONDOWN()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXEditPrompt::CXEditPrompt() { m_brFlash.CreateSolidBrush(m_crFlash); }

void CXEditPrompt::PreSubclassWindow() {
  m_brBackground.DeleteObject();
  m_brBackground.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  if (PromptKeptOut()) return;
  SetText(m_strPrompt);
  SetSel(-1, 0);
}

bool CXEditPrompt::PromptKeptOut() const { return (GetStyle() & (ES_PASSWORD | ES_READONLY | WS_DISABLED)) != 0; }

void CXEditPrompt::SetPromptText(const WCHAR* text) {
  m_strPrompt = text ? text : L"";
  if (m_strPrompt.IsEmpty()) m_bPrompt = FALSE;
  // m_strPrompt already holds the new text, so DefWindowProc finds the two equal and leaves
  // m_bPrompt set.
  if (m_bPrompt && m_hWnd && !PromptKeptOut()) SetWindowText(m_strPrompt);
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void CXEditPrompt::SetText(const WCHAR* text) {
  const CString value = text ? text : L"";
  // Setting empty text while the prompt shows keeps the prompt.
  if (m_bPrompt && value.IsEmpty()) return;
  if (value != m_strPrompt) m_bPrompt = FALSE;
  SetWindowText(value);
}

void CXEditPrompt::Flash() {
  m_bFlashing = TRUE;
  // Three ticks of 333 ms make 999 ms; calling again during a flash restarts the count on the same
  // timer.
  m_nTicks = 3;
  if (!m_nTimerHandle) {
    m_nTimerId = static_cast<UINT_PTR>(GetDlgCtrlID());
    m_nTimerHandle = SetTimer(m_nTimerId, 333);
  }
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  SetFocus();
}

LRESULT CXEditPrompt::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETTEXT) {
    const auto* text = reinterpret_cast<const WCHAR*>(lparam);
    if (!text || (!*text && m_bPrompt)) return TRUE;
    if (m_strPrompt != text) m_bPrompt = FALSE;
  } else if (message == WM_GETTEXT && m_bPrompt) {
    if (wparam > 0 && lparam) reinterpret_cast<WCHAR*>(lparam)[0] = 0;
    return 0;
  }
  return CEdit::DefWindowProc(message, wparam, lparam);
}

HBRUSH CXEditPrompt::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(m_bPrompt ? m_crPrompt : m_crText);
  if (m_bFlashing) {
    dc->SetBkColor(m_crFlash);
    return m_brFlash;
  }
  return m_brBackground;
}

void CXEditPrompt::LeavePrompt() {
  if (!m_bPrompt) return;
  // The flag must fall first: DefWindowProc swallows an empty WM_SETTEXT while m_bPrompt is set,
  // and the prompt would stay as text.
  m_bPrompt = FALSE;
  SetWindowText(L"");
}

void CXEditPrompt::OnKeyDown(UINT, UINT, UINT) {
  LeavePrompt();
  Default();
}

void CXEditPrompt::OnLButtonDown(UINT, CPoint) {
  LeavePrompt();
  Default();
}

void CXEditPrompt::OnRButtonDown(UINT, CPoint) {
  LeavePrompt();
  Default();
}

LRESULT CXEditPrompt::OnMButtonDown(WPARAM, LPARAM) {
  LeavePrompt();
  return Default();
}

void CXEditPrompt::OnSetFocus(CWnd*) {
  Default();
  if (m_bPrompt) SetSel(0, 0);
}

void CXEditPrompt::OnTimer(UINT_PTR id) {
  // The timer keeps running after a flash, so its idle ticks end here.
  if (id != m_nTimerId || !m_bFlashing) {
    Default();
    return;
  }
  if (m_nTicks != 0 && --m_nTicks == 0) {
    m_bFlashing = FALSE;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  }
}

void CXEditPrompt::OnDestroy() {
  if (m_nTimerHandle) KillTimer(m_nTimerId);
  m_nTimerHandle = 0;
  Default();
}
