/*
 * Draws a button with a colour and an arrow, and passes the choice made in its pop-up on to the
 * parent. A click creates the pop-up, which then reports hovering, acceptance or cancelling by
 * message; each handler updates the stored colour as needed and sends the parent a message with
 * the button's control id. The selection mode decides which of the two colours is read and written
 * throughout.
 */
#include "torvane/controls/small/colour_picker.h"

#include <algorithm>

#include "torvane/controls/logic/colour_palette.h"
#include "torvane/controls/small/colour_popup.h"

COLORREF ColourFromText(const WCHAR* text) { return colour_palette::ColourFromText(CString(text ? text : L"").str()); }

BEGIN_MESSAGE_MAP(CColourPicker, CButton)
  ON_WM_CREATE()
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
  ON_MESSAGE(ColourMsgSelChange, OnSelChange)
  ON_MESSAGE(ColourMsgSelEndOk, OnSelEndOk)
  ON_MESSAGE(ColourMsgSelEndCancel, OnSelEndCancel)
END_MESSAGE_MAP()

CColourPicker::CColourPicker() : m_crColourText(::GetSysColor(COLOR_BTNTEXT)) {}

void CColourPicker::PreSubclassWindow() {
  // The button must be owner-drawn for DrawItem to be used, whatever style it was made with.
  ModifyStyle(0, BS_OWNERDRAW);
  CButton::PreSubclassWindow();
  AdjustSize();
}

int CColourPicker::OnCreate(LPCREATESTRUCTW) {
  if (Default() == -1) return -1;
  AdjustSize();
  return 0;
}

void CColourPicker::AdjustSize() {
  if (!m_hWnd) return;
  const int cx_edge = ::GetSystemMetrics(SM_CXEDGE), cy_edge = ::GetSystemMetrics(SM_CYEDGE);
  CRect rect;
  GetWindowRect(&rect);
  // MoveWindow takes a child's position in its parent's coordinates, while GetWindowRect gives
  // screen ones.
  if (const HWND parent = ::GetParent(m_hWnd)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  // The button only ever grows: with edges of 2 pixels it becomes at least 24 wide and 14 high.
  rect.right = rect.left + std::max<int>(rect.Width(), 2 * cx_edge + 20);
  rect.bottom = rect.top + std::max<int>(rect.Height(), 2 * cy_edge + 10);
  MoveWindow(&rect);
  GetWindowRect(&rect);
  ScreenToClient(&rect);
  // The arrow is 10 pixels wide inside the right edge: a client width of 60 with an edge of 2 puts
  // it at 48 to 58.
  m_arrowRect = CRect(rect.right - cx_edge - 10, rect.top + cy_edge, rect.right - cx_edge, rect.bottom - cy_edge);
}

void CColourPicker::SetColour(COLORREF colour) {
  (m_nSelectionMode == 1 ? m_crColourText : m_crColourBk) = colour;
  // RDW_UPDATENOW repaints at once, so the button keeps up with the mouse while a selection is
  // tracked.
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CColourPicker::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  // The arrow stays pressed for as long as the pop-up is open.
  const bool selected = (item->itemState & ODS_SELECTED) || m_bPopupShown;
  const int cx_edge = ::GetSystemMetrics(SM_CXEDGE), cy_edge = ::GetSystemMetrics(SM_CYEDGE);

  CRect arrow = m_arrowRect;
  ::DrawFrameControl(*dc, &arrow, DFC_SCROLL,
                     DFCS_SCROLLDOWN | (selected ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));

  CRect area(item->rcItem);
  dc->DrawEdge(&area, EDGE_SUNKEN, BF_RECT);
  area.DeflateRect(cx_edge, cy_edge);
  area.right -= m_arrowRect.Width();
  dc->FillSolidRect(&area, disabled || m_crColourBk == CLR_DEFAULT ? ::GetSysColor(COLOR_BTNFACE) : m_crColourBk);

  const CString caption = GetWindowText();
  if (!caption.IsEmpty()) {
    dc->SetBkMode(TRANSPARENT);
    constexpr UINT kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // Light text one pixel down and right, with dark text over it, gives the engraved look of a
    // disabled control.
    if (disabled) {
      CRect shifted = area;
      shifted.OffsetRect(1, 1);
      dc->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
      dc->DrawText(caption, &shifted, kFormat);
      dc->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
    } else {
      dc->SetTextColor(m_crColourText == CLR_DEFAULT ? RGB(0, 0, 0) : m_crColourText);
    }
    dc->DrawText(caption, &area, kFormat);
  } else {
    // A swatch of the text colour inside the background colour.
    area.DeflateRect(2, 2);
    dc->DrawFocusRect(&area);
    area.DeflateRect(1, 1);
    dc->FillSolidRect(&area, m_crColourText);
  }
  if (item->itemState & ODS_FOCUS) {
    area.DeflateRect(1, 1);
    dc->DrawFocusRect(&area);
  }
}

void CColourPicker::SendToParent(UINT message, COLORREF colour) {
  if (CWnd* parent = GetParent()) parent->SendMessage(message, colour, GetDlgCtrlID());
}

void CColourPicker::OnClicked() {
  m_bPopupShown = TRUE;
  CRect rect;
  GetWindowRect(&rect);
  // No pointer is kept: the pop-up opens itself in its constructor and answers through the
  // messages handled below.
  new CColourPopup(CPoint(rect.left, rect.bottom), GetColour(), this, m_strDefaultText, m_strCustomText);
  SendToParent(ColourMsgDropDown, GetColour());
}

LRESULT CColourPicker::OnSelChange(WPARAM colour, LPARAM) {
  // Without tracking the button keeps its colour while the mouse hovers, but the parent hears of
  // the hovered colour either way.
  if (m_bTrackSelection) SetColour(static_cast<COLORREF>(colour));
  SendToParent(ColourMsgSelChange, static_cast<COLORREF>(colour));
  return 1;
}

LRESULT CColourPicker::OnSelEndOk(WPARAM wparam, LPARAM) {
  const auto colour = static_cast<COLORREF>(wparam);
  m_bPopupShown = FALSE;
  // Read before SetColour for the comparison below. With tracking on, hovering over a cell has
  // already stored its colour, so no second change message follows.
  const COLORREF previous = GetColour();
  SetColour(colour);
  SendToParent(ColourMsgCloseUp, colour);
  SendToParent(ColourMsgSelEndOk, colour);
  if (CWnd* parent = GetParent()) {
    // The window above the parent is told too, with the same control id.
    if (const HWND grandparent = ::GetParent(*parent)) {
      ::SendMessageW(grandparent, ColourMsgSelEndOk, colour, GetDlgCtrlID());
    }
  }
  if (colour != previous) SendToParent(ColourMsgSelChange, colour);
  return 1;
}

LRESULT CColourPicker::OnSelEndCancel(WPARAM wparam, LPARAM) {
  const auto colour = static_cast<COLORREF>(wparam);
  m_bPopupShown = FALSE;
  // The pop-up sends the colour it was opened with, which undoes whatever tracking had stored.
  SetColour(colour);
  SendToParent(ColourMsgCloseUp, colour);
  SendToParent(ColourMsgSelEndCancel, colour);
  return 1;
}
