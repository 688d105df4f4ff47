// CColourPicker: an owner-drawn button showing a colour and a drop-down arrow; a click opens a CColourPopup. The
// pop-up reports to the button, the button to its parent, with the private messages below.
#pragma once

#include "platform/ui/controls.h"

// wParam: a COLORREF; lParam: 0 from the pop-up, the button's control id from the button.
constexpr UINT ColourMsgSelChange = 0x07E9;
constexpr UINT ColourMsgDropDown = 0x07EA;
constexpr UINT ColourMsgCloseUp = 0x07EB;
constexpr UINT ColourMsgSelEndOk = 0x07EC;
constexpr UINT ColourMsgSelEndCancel = 0x07ED;

// "#rrggbb", "r,g,b", or a system colour index with bit 31 set.
COLORREF ColourFromText(const WCHAR* text);

class CColourPicker : public CButton {
 public:
  CColourPicker();

  void SetColour(COLORREF colour);
  COLORREF GetColour() const { return m_nSelectionMode == 1 ? m_crColourText : m_crColourBk; }
  void SetDefaultText(const WCHAR* text) { m_strDefaultText = text ? text : L""; }
  void SetCustomText(const WCHAR* text) { m_strCustomText = text ? text : L""; }
  void AdjustSize();
  BOOL IsPopupShown() const { return m_bPopupShown; }

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void PreSubclassWindow() override;

  BOOL m_bTrackSelection = FALSE;
  COLORREF m_crColourBk = RGB(255, 255, 255);
  COLORREF m_crColourText;
  // 1: the chosen colour is the text colour; otherwise the background colour.
  int m_nSelectionMode = 2;

 protected:
  int OnCreate(LPCREATESTRUCTW create);
  void OnClicked();
  LRESULT OnSelChange(WPARAM colour, LPARAM);
  LRESULT OnSelEndOk(WPARAM colour, LPARAM);
  LRESULT OnSelEndCancel(WPARAM colour, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void SendToParent(UINT message, COLORREF colour);

  BOOL m_bPopupShown = FALSE;
  CRect m_arrowRect;
  CString m_strDefaultText = L"Automatic";
  CString m_strCustomText = L"More Colours...";
};
