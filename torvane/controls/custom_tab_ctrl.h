// CCustomTabCtrl: a single row of slanted, overlapping tabs along one edge of a pane, with scroll buttons and an
// optional close box at its left end; tabs can be highlighted, dragged to move or copy them, and relabelled in place.
// The tab list and its geometry live in torvane/controls/logic/tab_items.h; this class measures, paints, handles the
// mouse and tells its parent.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/common_controls.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "torvane/controls/custom_tab_theme.h"
#include "torvane/controls/logic/tab_items.h"

using custom_tab::TabButtonsWhenNeeded;
using custom_tab::TabCloseBox;
using custom_tab::TabCtrlClickHighlight;
using custom_tab::TabDragDuplicate;
using custom_tab::TabDragReorder;
using custom_tab::TabEqualWidths;
using custom_tab::TabFirstLastButtons;
using custom_tab::TabInPlaceRename;
using custom_tab::TabItemTips;
using custom_tab::TabsOnTop;

// Notification codes (WM_NOTIFY from the control; lParam is a TabNotifyRecord).
enum : int {
  TabNotifySelChanged = 0,
  TabNotifyHighlightChanged = 1,
  TabNotifyItemMoved = 2,
  TabNotifyItemCopied = 3,
  TabNotifyRenameEnd = 4,
};

struct TabNotifyRecord {
  NMHDR hdr;
  int iItem;
  WCHAR pszText[30];
  LPARAM lParam;
  RECT rectText;
  POINT ptHit;
  BOOL fSelected;
  BOOL fHighlighted;
};

class CCustomTabCtrl : public CWnd {
 public:
  static constexpr UINT_PTR IDT_TAB_REPEAT = 1;
  static constexpr UINT_PTR IDT_TAB_DRAG = 2;

  CCustomTabCtrl();
  ~CCustomTabCtrl() override;

  int InsertItem(int index, const WCHAR* text, LPARAM data = 0);
  int DeleteItem(int index);
  int MoveItem(int from, int to);
  int CopyItem(int from, int to);
  int FindItemByData(LPARAM data) const;
  int GetCurSel() const { return m_tabs.selection; }
  int SetCurSel(int index, BOOL by_mouse = FALSE, BOOL ctrl = FALSE);
  int HighlightItem(int index, BOOL by_mouse = FALSE, BOOL ctrl = FALSE);
  void SetTabFonts(const LOGFONTW& font);
  void RecalcLayout(int mode, int index);
  int HitTest(int x, int y) const;
  int EditLabel(int index);

  int GetItemCount() const { return m_tabs.Count(); }
  CString GetItemText(int index) const;
  LPARAM GetItemData(int index) const;
  BOOL IsItemHighlighted(int index) const;
  // For the window that owns the cursors a drag shows; the control destroys them.
  void SetDragCursors(HCURSOR move, HCURSOR copy);
  int GetFirstVisible() const { return m_geometry.first_visible; }
  int GetButtonState(custom_tab::TabButton button) const { return m_geometry.buttons[button]; }
  CRect GetItemRect(int index) const;
  CRect GetButtonRect(custom_tab::TabButton button) const;
  // The label editor while a label is being edited, else null.
  CEdit* GetLabelEditor() { return m_ctrlEdit.m_hWnd ? &m_ctrlEdit : nullptr; }
  // The scroll buttons drawn with these images and arrow colours; null for the classic look. The theme's own are
  // read again when it changes.
  void SetButtonImages(std::unique_ptr<TabButtonImages> images);
  BOOL IsThemed() const { return m_images != nullptr; }

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnPaint();
  LRESULT OnPrintClient(WPARAM dc, LPARAM);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnSize(UINT type, int width, int height);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  LRESULT OnRButtonDblClk(WPARAM flags, LPARAM point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  LRESULT OnThemeChanged(WPARAM, LPARAM);
  LRESULT OnSizeParent(WPARAM, LPARAM layout);
  void OnEditUpdate();
  DECLARE_MESSAGE_MAP()

 private:
  int ProcessLButtonDown(UINT flags, int hit, CPoint point);
  LRESULT NotifyParent(int item, int code, CPoint point = CPoint(0, 0));
  std::vector<int> MeasureLabels() const;
  void PlaceLabelEdit(int index);
  // Double-buffered: one blit of the whole control into `paint`.
  void Paint(CDC& paint);
  void DrawTab(CDC& dc, const custom_tab::TabItem& tab);
  void DrawButton(CDC& dc, custom_tab::TabButton button, int glyph_cell);
  void DrawGlyph(CDC& dc, CPoint at, int cell, COLORREF colour);
  void SetButtonsNormal();
  // Ends the label editor: keeps the typed label or puts the old one back.
  void EndLabelEdit(bool keep, int index, const CString& old_label);
  // The label editor's loop asks its parent before a commit; false keeps editing.
  bool ParentAcceptsRename(int index);
  DWORD Styles() const { return GetStyle() & 0xFFFF; }

  custom_tab::TabItems m_tabs;
  custom_tab::TabGeometry m_geometry;
  HCURSOR m_hCursorMove = nullptr;
  HCURSOR m_hCursorCopy = nullptr;
  CFont m_fontNormal;
  CFont m_fontSelected;
  int m_nPressedPart = custom_tab::TabHitNone;
  int m_nDropTarget = 0;
  DWORD m_dwLastRepeatTime = 0;
  COLORREF m_rgbArrow[4] = {};
  CBitmap m_bmpGlyphs;
  std::unique_ptr<TabButtonImages> m_images;
  CToolTipCtrl m_ctrlToolTip;
  CEdit m_ctrlEdit;
  bool m_editing = false;
  // Cleared by the destructor, so a label editor's loop can tell that the control is gone.
  std::shared_ptr<bool> m_alive;
  bool m_destroyed = false;
};
