// OutlookTabCtrl: the look of the Outlook-style pane (gradient buttons, grip dots, the menu button's glyph, icons
// lifted on hover, caption bar, border), its bold system fonts, the small buttons' tooltips, and the command that
// tells the main window another item was selected (ID_PANE_SWITCH, sent as WM_COMMAND).
#pragma once

#include "torvane/controls/bars/outlook_tab_ctrl_base.h"

class OutlookTabCtrl : public OutlookTabCtrlBase {
 public:
  OutlookTabCtrl();
  ~OutlookTabCtrl() override;

  virtual COLORREF GetBorderColor() { return RGB(77, 115, 61); }
  virtual COLORREF GetCaptionBackColor() { return GetSysColor(COLOR_BTNSHADOW); }
  virtual COLORREF GetCaptionTextColor() { return RGB(255, 255, 255); }
  virtual COLORREF GetSeparatorColor() { return RGB(77, 115, 61); }
  virtual COLORREF GetIconShadowColor() { return RGB(77, 115, 61); }
  virtual COLORREF GetMenuGlyphColor() { return RGB(77, 115, 61); }
  virtual COLORREF GetButtonTextColor(const OutlookButtonState& state) {
    return state.hovered ? RGB(0, 0, 0) : RGB(60, 60, 60);
  }
  virtual COLORREF GetDisabledTextColor(const OutlookButtonState&) { return RGB(128, 128, 128); }
  virtual int GetCaptionTextIndent() { return 7; }
  virtual int GetImageMargin() { return 5; }
  virtual void DrawGripDots(CDC* dc, const CRect& rect, int count, COLORREF dark, COLORREF light);

  BOOL InitControl() override;
  void DrawButtonBackground(CDC* dc, const OutlookButtonState& state, const CRect& rect) override;
  void DrawCaption(CDC* dc, const CRect& rect) override;
  void DrawBorder(CDC* dc) override;
  void DrawGrip(CDC* dc, const CRect& rect) override;
  void DrawMenuButton(CDC* dc, const CRect& rect) override;
  void DrawButton(CDC* dc, OutlookItem* item, OutlookItem*, BOOL separator) override;
  void DrawRowButton(CDC* dc, OutlookItem* item, OutlookItem*) override;
  void OnItemSelected(OutlookItem* item) override;

 protected:
  int OnCreate(LPCREATESTRUCTW create);
  DECLARE_MESSAGE_MAP()

 private:
  // The icon at `at`, lifted 2 pixels up and left over its silhouette when state asks for the hover look.
  void DrawIcon(CDC* dc, const CImageList& list, int index, CPoint at, const OutlookButtonState& state);

  CToolTipCtrl tooltip_control_;
  CBrush glyph_brush_;
};
