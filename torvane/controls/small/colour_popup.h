// CColourPopup: the colour picker's drop-down, a grid of 40 named colours with an optional default box
// ("Automatic") and a custom box that opens the system colour dialog. It reports to its CColourPicker.
#pragma once

#include "platform/ui/common_controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"
#include "torvane/controls/logic/colour_palette.h"

class CColourPicker;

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
