// CColourPicker: an owner-drawn button showing a colour and a drop-down arrow; a click opens CColourPopup, a grid of
// 40 named colours with an optional default box ("Automatic") and a custom box that opens the system colour dialog.
// The pop-up reports to the button, the button to its parent, with the private messages below.
#pragma once

#include "platform/ui/common_controls.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "torvane/controls/logic/colour_palette.h"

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

class CColourPopup : public CWnd {
 public:
  // Creates the window at once; the object deletes itself when its window is destroyed.
  CColourPopup(CPoint at, COLORREF colour, CColourPicker* picker, const WCHAR* default_text, const WCHAR* custom_text);

  int HoverIndex() const { return m_nCurrentSel; }
  int ChosenIndex() const { return m_nChosenColourSel; }
  CRect BoxRect(int index) const;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnPaint();
  LRESULT OnPrintClient(WPARAM dc, LPARAM);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKillFocus(CWnd* next);
  void OnActivateApp(BOOL active, DWORD thread);
  LRESULT OnQueryNewPalette(WPARAM, LPARAM);
  LRESULT OnPaletteChanged(WPARAM, LPARAM);
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()

 private:
  void LayoutWindow(CPoint at);
  void AddCellTips();
  void MoveSelection(int index);
  void FinishChoice(UINT message);
  void Cancel();
  void Paint(CDC* dc);
  void PaintBox(CDC* dc, int index);
  void PaintTextBox(CDC* dc, int index, CRect rect);

  colour_palette::Boxes m_boxes;
  int m_nBoxSize = 18;
  int m_nMargin = 0;
  int m_nCurrentSel = colour_palette::kBoxNone;
  int m_nChosenColourSel = colour_palette::kBoxNone;
  CString m_strDefaultText;
  CString m_strCustomText;
  CRect m_customTextRect;
  CRect m_defaultTextRect;
  CRect m_windowRect;
  CFont m_font;
  CPalette m_palette;
  COLORREF m_crInitialColour;
  COLORREF m_crColour;
  CToolTipCtrl m_toolTip;
  CColourPicker* m_pParent;
  BOOL m_bChildWindowVisible = FALSE;
};
