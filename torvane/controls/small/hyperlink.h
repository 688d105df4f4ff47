// CXHyperLink: a dialog's static text shown as a link: blue, red and underlined under the mouse, purple once
// visited, a hand cursor and a tooltip with the address; a click opens the address (web and mail addresses only)
// and can tell the parent with WM_XHYPERLINK_CLICKED.
#pragma once

#include "platform/ui/common_controls.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

#include "platform/web_address.h"

#include <string_view>

// Registered once at start-up; wParam: the link's control id, lParam 0.
extern const UINT WM_XHYPERLINK_CLICKED;

class CXHyperLink : public CStatic {
 public:
  CXHyperLink() = default;
  ~CXHyperLink() override;

  void SetLinkTarget(const WCHAR* url, const WCHAR* tooltip = nullptr);
  // Resizes the control to its text in the underline font.
  void FitToText();
  void LoadHandCursor();
  void NotifyParent();
  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  COLORREF m_crLink = RGB(0, 0, 238);
  COLORREF m_crVisited = RGB(85, 26, 139);
  COLORREF m_crHover = RGB(255, 0, 0);
  COLORREF m_crBackground = static_cast<COLORREF>(-1);  // -1: the 3D face colour
  int m_nUnderline = -1;                                // -1 while hovering, 1 always, 0 never
  BOOL m_bAutoSize = TRUE;
  BOOL m_bOpenOnClick = TRUE;
  BOOL m_bNotifyParent = FALSE;
  BOOL m_bToolTip = TRUE;
  BOOL m_bNewWindow = FALSE;
  // Opens the address; the web-address opener unless a test puts a recorder here.
  int (*m_pOpen)(std::string_view address, int new_window) = platform::OpenWebAddress;

  BOOL IsVisited() const { return m_bVisited; }
  BOOL IsHovering() const { return m_bHovering; }
  const CString& GetUrl() const { return m_strUrl; }

 protected:
  void PreSubclassWindow() override;
  HBRUSH CtlColor(CDC* dc, UINT ctl_color);
  BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
  void OnMouseMove(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  void OnClicked();
  BOOL OnEraseBkgnd(CDC* dc);

  DECLARE_MESSAGE_MAP()

 private:
  static constexpr UINT_PTR kHoverTimer = 100;
  CString m_strUrl;
  HCURSOR m_hHandCursor = nullptr;
  bool m_bOwnCursor = false;  // a copy from winhlp32.exe, not the shared system cursor
  BOOL m_bHovering = FALSE;
  BOOL m_bVisited = FALSE;
  CBrush m_brBackground;
  CFont m_fontUnderline, m_fontStandard;
  CToolTipCtrl m_toolTip;
};
