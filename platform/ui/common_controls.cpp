/*
 * Carries out the tooltip, status bar and toolbar calls that need more than one plain message. The
 * tooltip methods share ToolInfo, which turns a window and id into the pair of values the control
 * knows a tool by. The status bar methods unpack results the control returns in packed form or in
 * an array, and the toolbar's Create announces its button structure size before the caller can add
 * buttons.
 */
#include "platform/ui/common_controls.h"

#include <iterator>

namespace {

CImageList* PreviousList(LRESULT previous) { return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(previous)); }
LPARAM ListHandle(CImageList* images) { return reinterpret_cast<LPARAM>(images ? images->m_hImageList : nullptr); }

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  // CreateEx with a class of the system: the tooltip is a pop-up owned by parent, never a child.
  const BOOL created = CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, CRect(), parent, 0);
  if (created) {
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return created;
}

// AddTool, DelTool, UpdateTipText and GetText must be given the same window and id for one tool,
// since hwnd and uId together identify it.
TTTOOLINFOW CToolTipCtrl::ToolInfo(CWnd* tool, UINT_PTR id) {
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  // The tooltip sees the tools' mouse messages through RelayEvent, not by subclassing them.
  if (id == 0 && tool) {
    // The whole window is the tool; its parent gets the text requests.
    info.uFlags = TTF_IDISHWND;
    // A top-level window has no parent, so it stands as its own hwnd.
    info.hwnd = ::GetParent(tool->m_hWnd) ? ::GetParent(tool->m_hWnd) : tool->m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(tool->m_hWnd);
  } else {
    info.hwnd = tool ? tool->m_hWnd : nullptr;
    info.uId = id;
  }
  return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, const WCHAR* text, const RECT* rect, UINT_PTR id) {
  TTTOOLINFOW info = ToolInfo(tool, id);
  info.lpszText = const_cast<WCHAR*>(text);
  // Without a rectangle, an id tool covers the client area as it is now; later resizing does not
  // change it. A whole-window tool needs no rectangle.
  if (rect) {
    info.rect = *rect;
  } else if (!(info.uFlags & TTF_IDISHWND) && tool) {
    ::GetClientRect(tool->m_hWnd, &info.rect);
  }
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* tool, UINT_PTR id) {
  TTTOOLINFOW info = ToolInfo(tool, id);
  SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const WCHAR* text, CWnd* tool, UINT_PTR id) {
  TTTOOLINFOW info = ToolInfo(tool, id);
  info.lpszText = const_cast<WCHAR*>(text);
  SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

CString CToolTipCtrl::GetText(CWnd* tool, UINT_PTR id) const {
  // TTM_GETTEXT has no size: the tooltip's texts are at most 80 characters unless they are callbacks.
  WCHAR buffer[1024] = {};
  TTTOOLINFOW info = ToolInfo(tool, id);
  info.lpszText = buffer;
  SendMessage(TTM_GETTEXTW, std::size(buffer), reinterpret_cast<LPARAM>(&info));
  return CString(buffer);
}

CString CStatusBarCtrl::GetText(int part, int* type) const {
  // The low word is the length and the high word the drawing type: 0x02000005 means 5 characters
  // and type 0x0200.
  const auto packed = static_cast<DWORD>(SendMessage(SB_GETTEXTLENGTHW, static_cast<WPARAM>(part)));
  const int length = LOWORD(packed);
  if (type) *type = HIWORD(packed);
  CString text;
  // SB_GETTEXT takes no buffer size, so the length asked for above, plus one for the closing null,
  // must cover the text.
  SendMessage(SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
  text.ReleaseBuffer(length);
  return text;
}

BOOL CStatusBarCtrl::GetBorders(int& horizontal, int& vertical, int& spacing) const {
  // Starts at zero so that the outputs are defined even when the message fails.
  int borders[3] = {};
  const BOOL got = static_cast<BOOL>(SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
  horizontal = borders[0], vertical = borders[1], spacing = borders[2];
  return got;
}

BOOL CToolBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!ui::CreateControl(*this, TOOLBARCLASSNAMEW, L"", style, rect, parent, id)) return FALSE;
  SetButtonStructSize();
  return TRUE;
}

CImageList* CToolBarCtrl::SetImageList(CImageList* images) {
  return PreviousList(SendMessage(TB_SETIMAGELIST, 0, ListHandle(images)));
}
