// OutlookTabCtrlBase: a child window that shows one of its items' child windows in a large window area and offers
// the items as a stack of large buttons and a row of small buttons; a grip bar between them moves items from one to
// the other by dragging. It lays out, hit-tests, tracks the mouse and orders the painting; every pixel is drawn by
// the virtual operations, which the base leaves empty (OutlookTabCtrl fills them in).
#pragma once

#include "platform/ui/common_controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/image_list.h"
#include "platform/ui/wnd.h"

#include <memory>
#include <vector>

// One item: a child window shown in the window area, and its button.
struct OutlookItem {
  HWND window = nullptr;
  int large_image = 0;  // -1: no image
  int small_image = 0;
  CString caption = L"Mailing Jobs";
  int user_value = 0;  // the owner's; never read by the pane
  CRect rect;          // the button, in client coordinates
  BYTE in_row = 0;     // 1: a small button in the row
  BYTE visible = 1;
  BYTE disabled = 0;
};

// What the mouse is over or pressed on: an item, the grip bar or the menu button.
struct OutlookTarget {
  enum Area { kNone = 0, kGrip = 1, kMenuButton = 2, kItem = 3 };
  Area area = kNone;
  OutlookItem* item = nullptr;
  bool operator==(const OutlookTarget&) const = default;
};

// The state handed to the drawing operations.
struct OutlookButtonState {
  BYTE selected = 0;
  BYTE hovered = 0;
  BYTE pressed = 0;
};

class OutlookTabCtrlBase : public CWnd {
 public:
  OutlookTabCtrlBase() = default;
  ~OutlookTabCtrlBase() override;

  // The hit code WM_NCHITTEST answers over the grip bar.
  static constexpr LRESULT kGripHitCode = 0xFFF0;

  BOOL Create(DWORD style, CWnd* parent, const RECT& rect, UINT id);
  BOOL Create(const WCHAR* class_name, const WCHAR* window_name, DWORD style, const RECT& rect, CWnd* parent,
              UINT id) override;
  // The new item before position (clamped to the list); null when it cannot be made. No layout, no repaint.
  OutlookItem* InsertItem(HWND window, int position);
  // Each list given is copied; null leaves that list as it is.
  void SetImageLists(CImageList* large_list, CImageList* small_list, CImageList* large_disabled_list,
                     CImageList* small_disabled_list);
  void RecalcLayout();
  void SelectItem(OutlookItem* item);
  OutlookTarget HitTest(CPoint point) const;

  OutlookItem* CurrentItem() const { return current_; }
  const std::vector<std::unique_ptr<OutlookItem>>& Items() const { return items_; }
  int LargeCount() const;
  int RowCount() const;

  // The owner's settings; set them, then lay out.
  int layout_mode = 0;     // 0..3: where the window area, grip, large buttons and row go
  int row_alignment = 0;   // 0: small buttons flush right while they fit
  BYTE caption_at_bottom = 0;
  BYTE show_caption = 1;
  BYTE grip_enabled = 1;
  BYTE show_menu_button = 1;
  BYTE hide_empty_row = 0;

  // The layout's rectangles, client coordinates.
  const CRect& CaptionRect() const { return caption_rect_; }
  const CRect& WindowAreaRect() const { return window_rect_; }
  const CRect& GripRect() const { return grip_rect_; }
  const CRect& MenuButtonRect() const { return menu_rect_; }
  const CRect& LargeAreaRect() const { return large_rect_; }
  const CRect& RowRect() const { return row_rect_; }
  const OutlookTarget& HoverTarget() const { return hover_; }
  const OutlookTarget& PressedTarget() const { return pressed_; }

  virtual BOOL InitControl() { return TRUE; }
  virtual int GetCaptionHeight();
  virtual int GetGripHeight() { return grip_enabled ? 7 : 5; }
  virtual int GetButtonHeight() { return large_size_.cy + 6; }
  virtual int GetRowHeight() { return std::max(large_size_.cy, small_size_.cy) + 6; }
  virtual int GetRowButtonWidth() { return small_size_.cx + 6; }
  virtual BOOL GetButtonState(const OutlookButtonState& state, BOOL* highlight, BOOL* hot);
  virtual void DrawButtonBackground(CDC*, const OutlookButtonState&, const CRect&) {}
  virtual void DrawCaption(CDC*, const CRect&) {}
  virtual void DrawBorder(CDC*) {}
  virtual void DrawGrip(CDC*, const CRect&) {}
  virtual void DrawMenuButton(CDC*, const CRect&) {}
  virtual void DrawButton(CDC*, OutlookItem*, OutlookItem*, BOOL) {}
  virtual void DrawRowButton(CDC*, OutlookItem*, OutlookItem*) {}
  virtual void OnMenuButtonClick(const CRect&) {}
  virtual BOOL CanSelectItem(OutlookItem*) { return TRUE; }
  virtual void OnItemSelected(OutlookItem*) {}

  BOOL PreTranslateMessage(MSG* msg) override;

  // Paints the whole pane (what WM_PAINT shows) into dc, which covers the client area.
  void PaintContent(CDC* dc);

 protected:
  OutlookButtonState StateOf(const OutlookItem* item) const;
  OutlookButtonState StateOfMenuButton() const;
  const CImageList& LargeImages() const { return large_; }
  const CImageList& SmallImages() const { return small_; }
  const CImageList& LargeDisabledImages() const { return large_disabled_; }
  const CImageList& SmallDisabledImages() const { return small_disabled_; }
  bool RowShown() const;

  CToolTipCtrl* tooltip_ = nullptr;
  CFont caption_font_;
  CFont button_font_;

  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  // Paints into the given DC, as when the pane is printed or pictured.
  LRESULT OnPrintClient(WPARAM dc, LPARAM);
  void OnNcPaint();
  LRESULT OnNcCalcSize(WPARAM, LPARAM);
  LRESULT OnNcHitTest(CPoint point);
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  LRESULT OnNcLButtonDown(WPARAM hit, LPARAM point);
  LRESULT OnNcLButtonDblClk(WPARAM hit, LPARAM point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  void OnCaptureChanged(CWnd* window);
  DECLARE_MESSAGE_MAP()

 private:
  OutlookItem* FirstSelectable() const;
  void SetLargeCount(int count);
  void RebuildTooltips();
  void StopHover();

  OutlookItem* current_ = nullptr;
  OutlookTarget hover_;
  OutlookTarget pressed_;
  std::vector<std::unique_ptr<OutlookItem>> items_;
  CRect caption_rect_, window_rect_, grip_rect_, menu_rect_, large_rect_, row_rect_;
  OutlookItem* first_large_ = nullptr;
  OutlookItem* last_large_ = nullptr;
  BYTE border_ = 0;
  UINT_PTR hover_timer_ = 0;
  CPoint drag_start_;
  int drag_large_count_ = 0;
  CImageList large_, small_, large_disabled_, small_disabled_;
  CSize large_size_, small_size_, large_disabled_size_, small_disabled_size_;
  int tool_count_ = 0;
};
