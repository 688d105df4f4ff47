// CExtInfoBar: a caption band across its frame: a word-wrapped, centred caption in white on dark grey and an
// optional bitmap at its right end. Its owner sets the caption through an update handler for the status bar's id
// (0xE801), which receives a CExtInfoBarCmdUI.
#pragma once

#include "platform/ui/control_bar.h"
#include "platform/ui/gdi.h"

class CExtInfoBar : public CControlBar {
 public:
  static constexpr UINT kCaptionCommand = 0xE801;

  CExtInfoBar();
  ~CExtInfoBar() override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = 0xE810);
  // The bitmap drawn at the right end (owned by the bar from now on).
  void SetBitmap(HBITMAP bitmap);
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  void OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) override;

  CString m_strCaption;
  COLORREF m_crBackground;
  COLORREF m_crText = RGB(255, 255, 255);
  int m_nAvailableWidth = 0;

 protected:
  int OnCreate(LPCREATESTRUCTW create);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  LRESULT OnSizeParentMessage(WPARAM wparam, LPARAM lparam);

  DECLARE_MESSAGE_MAP()

 private:
  CFont m_font;
  CBitmap m_bitmap;
  int m_nBitmapWidth = 0, m_nBitmapHeight = 0;
  static int s_eraseCount;  // shared by all caption bars
};

class CExtInfoBarCmdUI : public CCmdUI {
 public:
  explicit CExtInfoBarCmdUI(CExtInfoBar* bar) : bar_(bar) {}
  // A caption that differs from the bar's becomes its caption and repaints the bar.
  void SetText(const WCHAR* text) override;

 private:
  CExtInfoBar* bar_;
};
