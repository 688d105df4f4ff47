// Control bars: toolbars and status bars docked to an edge of a dialog or window. The owner lays them out with
// CWnd::RepositionBars (each bar in the id range takes its strip of the client area through WM_SIZEPARENT) and
// brings their buttons in line with its update handlers through OnUpdateCmdUI (WM_IDLEUPDATECMDUI).
#pragma once

#include "platform/ui/common_controls.h"

#include <vector>

// The ids of the bars and of the window that fills what the bars leave.
inline constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
inline constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT ID_SEPARATOR = 0;

// The layout message a bar answers by taking its strip (lParam: ui::SizeParentParams*), and the update request
// (wParam: disable commands without a handler).
inline constexpr UINT WM_SIZEPARENT = 0x0361;
inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

// Bar styles, kept by the bar (m_dwStyle); the window gets only the WS_* bits.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
inline constexpr DWORD CBRS_BORDER_TOP = 0x0200;
inline constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_ALL = 0x0040FFFF;
inline constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
inline constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
inline constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;

// Status bar pane styles.
inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = SBT_NOBORDERS;
inline constexpr UINT SBPS_POPOUT = SBT_POPOUT;
inline constexpr UINT SBPS_OWNERDRAW = SBT_OWNERDRAW;
inline constexpr UINT SBPS_DISABLED = 0x04000000;
inline constexpr UINT SBPS_STRETCH = 0x08000000;

namespace ui {

// What RepositionBars hands each bar: the rectangle still free (the bar takes its strip from it), the batch of
// moves (null when only asking) and whether bars stretch across it.
struct SizeParentParams {
  HDWP defer = nullptr;
  RECT rect{};
  SIZE total{};
  BOOL stretch = TRUE;
};

// What a bar that stretches asks for along its side.
inline constexpr int kStretchedBar = 32767;

// True when a command has a handler on target's route (the window, its parents, the application).
bool HasCommandHandler(CWnd* target, UINT id);

}  // namespace ui

class CControlBar : public CWnd {
 public:
  // The bar style (CBRS_*).
  DWORD m_dwStyle = 0;
  // Space between the bar's edge and its content.
  int m_cxLeftBorder = 0, m_cxRightBorder = 0, m_cyTopBorder = 0, m_cyBottomBorder = 0;

  void SetBarStyle(DWORD style) { m_dwStyle = style; }
  void SetBorders(int left, int top, int right, int bottom);
  BOOL IsHorizontal() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }

  // The size the bar wants: with stretch, as long as the side it docks to (32767).
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
  // rect less the borders and the CBRS_BORDER_* edges.
  virtual void CalcInsideRect(RECT& rect, BOOL horizontal) const;
  // Brings the bar's items in line with target's update handlers.
  virtual void OnUpdateCmdUI(CWnd*, BOOL) {}

 protected:
  // Creates the control of class_name as the bar's window; style carries CBRS_* and WS_* bits.
  BOOL CreateBar(const WCHAR* class_name, DWORD ctrl_style, DWORD style, CWnd* parent, UINT id);
  LRESULT OnSizeParent(WPARAM, LPARAM lparam);
  LRESULT OnIdleUpdateCmdUI(WPARAM disable_if_no_handler, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// The update object of one toolbar button (m_pOther: the toolbar, m_nID: the button's command): Enable and SetCheck
// change the button's state.
class CToolCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on = TRUE) override;
  // 0 unchecked, 1 checked (held down), 2 indeterminate (greyed).
  void SetCheck(int check = 1) override;
  void SetText(const WCHAR*) override {}
};

class CToolBar : public CControlBar {
 public:
  BOOL CreateEx(CWnd* parent, DWORD ctrl_style = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect borders = CRect(), UINT id = AFX_IDW_TOOLBAR);
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR) {
    return CreateEx(parent, TBSTYLE_FLAT, style, CRect(), id);
  }
  // The control itself, for its messages.
  CToolBarCtrl& GetToolBarCtrl();

  // Replaces the buttons: one per id (ID_SEPARATOR a separator), images numbered in order; ids null makes count
  // empty buttons for SetButtonInfo.
  BOOL SetButtons(const UINT* ids, int count);
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  UINT GetItemID(int index) const;
  int GetCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
  void GetItemRect(int index, RECT* rect) const;
  BOOL SetButtonText(int index, const WCHAR* text);
  CString GetButtonText(int index) const;
  void SetSizes(CSize button, CSize image);

  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  void OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) override;

 private:
  CToolBarCtrl control_;
};

class CStatusBar : public CControlBar {
 public:
  BOOL CreateEx(CWnd* parent, DWORD ctrl_style = 0, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT id = AFX_IDW_STATUS_BAR);
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR) {
    return CreateEx(parent, 0, style, id);
  }
  CStatusBarCtrl& GetStatusBarCtrl();

  // One pane per id; a pane's first text and width come from the string resource of its id (if any).
  BOOL SetIndicators(const UINT* ids, int count);
  int GetCount() const { return static_cast<int>(panes_.size()); }
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  void GetItemRect(int index, RECT* rect) const;
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  CString GetPaneText(int index) const;
  BOOL SetPaneText(int index, const WCHAR* text, BOOL update = TRUE);

  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  void OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) override;

 protected:
  // The control's parts follow the panes: widths, the stretching pane, texts and styles.
  void UpdateAllPanes(BOOL update_rects, BOOL update_text);
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnSetMinHeight(WPARAM height, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    CString text;
  };
  bool ValidIndex(int index) const { return index >= 0 && index < GetCount(); }
  std::vector<Pane> panes_;
  int min_height_ = 0;
  CStatusBarCtrl control_;
};
