// CXEditPrompt: an edit field that shows a muted prompt ("<Job Name>") until the user first types or clicks in it;
// reading its text gives "" while the prompt shows. Flash turns it red for about a second and gives it the focus.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

class CXEditPrompt : public CEdit {
 public:
  CXEditPrompt();

  void SetPromptText(const WCHAR* text);
  void SetText(const WCHAR* text);
  void Flash();

  BOOL IsPromptShowing() const { return m_bPrompt; }
  BOOL IsFlashing() const { return m_bFlashing; }
  UINT_PTR FlashTimer() const { return m_nTimerHandle; }

  // Read at every paint; owners may change it.
  COLORREF m_crText = RGB(0, 0, 255);
  COLORREF m_crPrompt = RGB(150, 100, 150);
  COLORREF m_crFlash = RGB(255, 0, 0);

 protected:
  void PreSubclassWindow() override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  HBRUSH CtlColor(CDC* dc, UINT ctl_color);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  LRESULT OnMButtonDown(WPARAM, LPARAM);
  void OnSetFocus(CWnd* old);
  void OnTimer(UINT_PTR id);
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  // Password, read-only and disabled fields never show the prompt in their text.
  bool PromptKeptOut() const;
  // The first key or click lands in an empty field.
  void LeavePrompt();

  BOOL m_bPrompt = TRUE;
  CString m_strPrompt;
  CBrush m_brBackground;
  UINT_PTR m_nTimerHandle = 0;
  UINT_PTR m_nTimerId = 0;
  int m_nTicks = 0;
  BOOL m_bFlashing = FALSE;
  CBrush m_brFlash;
};
