/*
 * Subclasses a static control so that it behaves as a link. PreSubclassWindow settles caption,
 * address, fonts, cursor and tooltip once the window exists; after that, messages drive
 * everything. OnMouseMove turns the hover state on and starts a timer, OnTimer turns it off again,
 * and CtlColor picks the text colour from the hover and visited flags at the next repaint.
 * OnClicked opens the address, records the outcome and then tells the parent.
 */
#include "torvane/controls/small/hyperlink.h"

const UINT WM_XHYPERLINK_CLICKED = ::RegisterWindowMessageW(L"WM_XHYPERLINK_CLICKED");

BEGIN_MESSAGE_MAP(CXHyperLink, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CXHyperLink::~CXHyperLink() {
  // The shared system cursor must not be destroyed, so only the private copy made by
  // LoadHandCursor is released here.
  if (m_hHandCursor && m_bOwnCursor) ::DestroyCursor(m_hHandCursor);
}

void CXHyperLink::PreSubclassWindow() {
  // Without SS_NOTIFY a static control lets the mouse through to its parent and sends no
  // STN_CLICKED, so neither hover nor click would work.
  ModifyStyle(0, SS_NOTIFY);
  const CString text = GetWindowText();
  // Caption and address fill in for each other: a caption alone becomes the address, an address
  // alone becomes the caption, and if both are set they stay different.
  if (m_strUrl.IsEmpty()) m_strUrl = text;
  if (text.IsEmpty() && !m_strUrl.IsEmpty()) {
    SetWindowText(L"");
    RedrawWindow();
    SetWindowText(m_strUrl);
    FitToText();
  }
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (!font) font = static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));
  LOGFONTW look{};
  ::GetObjectW(font, sizeof look, &look);
  // The font objects must be empty before they are created again, which matters when the control
  // is subclassed a second time.
  m_fontStandard.DeleteObject();
  m_fontUnderline.DeleteObject();
  m_fontStandard.CreateFontIndirect(&look);
  look.lfUnderline = TRUE;
  m_fontUnderline.CreateFontIndirect(&look);
  FitToText();
  LoadHandCursor();
  if (m_nUnderline != -1) {
    SetFont(&m_fontStandard);
    RedrawWindow();
    m_nUnderline = -1;
  }
  if (m_bToolTip) {
    if (m_toolTip.GetSafeHwnd()) m_toolTip.DestroyWindow();
    CRect client;
    GetClientRect(&client);
    if (m_toolTip.Create(this)) m_toolTip.AddTool(this, m_strUrl, &client, 1);
  }
}

// Before the window exists only the address is stored, and PreSubclassWindow uses it later. A null
// or empty tooltip falls back to the address; tool id 1 matches the one given to AddTool.
void CXHyperLink::SetLinkTarget(const WCHAR* url, const WCHAR* tooltip) {
  m_strUrl = url ? url : L"";
  if (!m_hWnd) return;
  FitToText();
  if (m_toolTip.GetSafeHwnd()) m_toolTip.UpdateTipText(tooltip && *tooltip ? tooltip : m_strUrl.GetString(), this, 1);
}

// Measures the caption, not the address, and adds the border, which is the window size minus the
// client size. With text 80 wide, window 104 and client 100, the new width is 84; a centred
// control then moves right by (104 - 84) / 2 = 10, and a right-aligned one keeps its right edge.
void CXHyperLink::FitToText() {
  if (!m_hWnd || !m_bAutoSize) return;
  CSize text;
  {
    CClientDC dc(this);
    const ScopedSelection font(dc, m_fontUnderline.GetSafeHandle() ? m_fontUnderline.GetSafeHandle()
                                                                   : ::GetStockObject(DEFAULT_GUI_FONT));
    text = dc.GetTextExtent(GetWindowText());
  }
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // SetWindowPos takes a child's position in its parent's client coordinates, while GetWindowRect
  // gives screen coordinates.
  if (HWND parent = ::GetParent(m_hWnd)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&window), 2);
  const int height = text.cy + window.Height() - client.Height();
  const int width = text.cx + window.Width() - client.Width();
  const DWORD style = GetStyle();
  int top = window.top, left = window.left;
  if (style & SS_CENTERIMAGE) top = window.top + (window.Height() - height) / 2;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: left = window.left + (window.Width() - width) / 2; break;
    case SS_RIGHT: left = window.right - width; break;
    default: break;
  }
  SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CXHyperLink::LoadHandCursor() {
  if (m_hHandCursor) return;
  m_hHandCursor = ::LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_HAND));
  if (m_hHandCursor) return;
  WCHAR folder[MAX_PATH] = {};
  const UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
  // A length of MAX_PATH or more is the size the buffer would have needed, so the folder was not
  // written in full.
  if (length == 0 || length >= MAX_PATH) return;
  CString path(folder);
  path += L"\\winhlp32.exe";
  if (HMODULE module = ::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
    if (HCURSOR cursor = ::LoadCursorW(module, MAKEINTRESOURCEW(106))) {
      // The cursor belongs to the loaded module, so a copy is taken before FreeLibrary; that copy
      // is what the destructor releases.
      m_hHandCursor = static_cast<HCURSOR>(::CopyImage(cursor, IMAGE_CURSOR, 0, 0, 0));
      m_bOwnCursor = m_hHandCursor != nullptr;
    }
    ::FreeLibrary(module);
  }
}

void CXHyperLink::NotifyParent() {
  if (!m_bNotifyParent) return;
  HWND parent = ::GetParent(m_hWnd);
  if (parent && ::IsWindow(parent)) ::SendMessageW(parent, WM_XHYPERLINK_CLICKED, GetDlgCtrlID(), 0);
}

BOOL CXHyperLink::DestroyWindow() {
  KillTimer(kHoverTimer);
  return CStatic::DestroyWindow();
}

BOOL CXHyperLink::PreTranslateMessage(MSG* msg) {
  if (m_toolTip.GetSafeHwnd()) m_toolTip.RelayEvent(msg);
  return CStatic::PreTranslateMessage(msg);
}

HBRUSH CXHyperLink::CtlColor(CDC* dc, UINT) {
  // Hover wins over visited, and visited over the plain link colour.
  dc->SetTextColor(m_bHovering ? m_crHover : m_bVisited ? m_crVisited : m_crLink);
  dc->SetBkMode(TRANSPARENT);
  // A hollow brush leaves the background that OnEraseBkgnd has filled.
  if (!m_brBackground.GetSafeHandle()) return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
  dc->SetBkColor(m_crBackground);
  return m_brBackground;
}

BOOL CXHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
  if (!m_hHandCursor) return FALSE;
  ::SetCursor(m_hHandCursor);
  return TRUE;
}

void CXHyperLink::OnMouseMove(UINT, CPoint) {
  // The flag makes the font change and the timer start happen once per entry, not at each
  // movement.
  if (!m_bHovering) {
    m_bHovering = TRUE;
    if (m_nUnderline == -1) SetFont(&m_fontUnderline);
    Invalidate();
    SetTimer(kHoverTimer, 100);
  }
  Default();
}

void CXHyperLink::OnTimer(UINT_PTR id) {
  if (id == kHoverTimer) {
    // No mouse move arrives once the pointer has left, so the timer checks the position. The casts
    // to short keep coordinates negative on a monitor left of or above the primary one: 0xFFF6
    // becomes -10, not 65526.
    const DWORD position = ::GetMessagePos();
    POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
      m_bHovering = FALSE;
      KillTimer(kHoverTimer);
      if (m_nUnderline != 1) SetFont(&m_fontStandard);
      client.bottom += 10;
      InvalidateRect(&client);
    }
  }
  Default();
}

void CXHyperLink::OnClicked() {
  m_bHovering = FALSE;
  // Results above 32 count as opened. With opening switched off, 33 stands in for success, so the
  // link still turns visited.
  const int result = m_bOpenOnClick ? m_pOpen(m_strUrl.ToUtf8(), m_bNewWindow) : 33;
  if (result > 32) {
    m_bVisited = TRUE;
    Invalidate();
  } else {
    m_bVisited = FALSE;
    ::MessageBeep(MB_ICONEXCLAMATION);
  }
  // Comes last and is sent synchronously, so a parent that asks IsVisited in its handler gets the
  // result of this click.
  NotifyParent();
}

BOOL CXHyperLink::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, m_crBackground == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_BTNFACE)
                                                                          : m_crBackground);
  return TRUE;
}
