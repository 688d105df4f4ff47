// CExtFooButton: the program's owner-drawn push button. Flat by default (face and edge only under the mouse), with
// an optional bitmap drawn transparent, check or radio mark, drop-down arrow or split drop-down part, default-button
// frame, gradient face or link look. Clicks reach the parent as the underlying button's notifications.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

#include <map>
#include <vector>

class CExtFooButton : public CButton {
 public:
  CExtFooButton();
  ~CExtFooButton() override;

  void SetKind(int kind);
  void SetTextLayout(BOOL show_text, BOOL centre, BOOL multi_line);
  void SetTextColour(COLORREF colour);
  void SetFocusStyle(int style);
  void SetBitmap(int resource_id, COLORREF mask_colour);
  void SetCheckState(BYTE state);
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  // Radio groups of kinds 7 ... 10: the group's buttons by name.
  static std::map<CString, std::vector<HWND>>& GroupRegistry() { return s_groups; }

  int m_nKind = 2;
  int m_nFocusStyle = 0;
  COLORREF m_crText;
  int m_nHover = 0;
  int m_nBitmapId = 0;
  CString m_strBitmapFile;
  BYTE m_bCentreText = 1;
  BYTE m_bMultiLine = 0;
  BYTE m_bCheckState = 0;
  BYTE m_bShowText = 1;
  BYTE m_bArrowMark = 0;
  BYTE m_bSplitMenu = 0;
  BYTE m_bDropPressed = 0;
  BYTE m_bNoFace = 0;
  BYTE m_bFlat = 1;
  BYTE m_bLinkLook = 0;
  BYTE m_bGradientFace = 0;
  COLORREF m_crMask = RGB(255, 255, 255);
  BYTE m_bIsDefault = 0;
  CString m_strGroupName;

 protected:
  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSetFocus(CWnd*);
  void OnKillFocus(CWnd*);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  BOOL OnSetCursor(CWnd*, UINT, UINT);

  DECLARE_MESSAGE_MAP()

 private:
  bool IsToggle() const { return m_nKind >= 7 && m_nKind <= 10; }
  bool IsMark() const { return m_nKind == 9 || m_nKind == 10; }
  void Changed();
  void DrawFace(HDC dc, const RECT& rect, UINT state);
  void DrawDropPart(HDC dc, const RECT& rect);
  void DrawGradient(HDC dc, const RECT& rect, COLORREF colour);
  int DrawBitmap(HDC dc, const RECT& client, UINT state);
  int DrawMark(HDC dc, const RECT& rect, int left, UINT state);
  // A drop-down arrow without a split part goes right after the label (label_right), centred with it.
  bool ArrowBesideLabel() const { return m_bArrowMark && !m_bSplitMenu; }
  void DrawArrow(HDC dc, const RECT& client, UINT state, int label_right);
  // The caption's right bound; label_right, when given, receives where the label's text ends.
  int DrawCaption(HDC dc, const RECT& client, int left, UINT state, int* label_right = nullptr);
  void DrawDefaultFrame(HDC dc, const RECT& rect, UINT state);

  static int s_instances;
  static HMODULE s_msimg32;
  using GradientFillFn = BOOL(WINAPI*)(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG);
  static GradientFillFn s_gradientFill;
  static std::map<CString, std::vector<HWND>> s_groups;
};
