// CExtDlgFunction: the chrome the main window borrows: its status bar and toolbar (classes of their own), the tray
// icon, two splitters on the window's statics 1097 and 1098, the Outlook-style task bar with its one pane, and the
// record that anchors the window's controls to its edges.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/image_list.h"
#include "platform/ui/wnd.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/bars/outlook_tab_ctrl.h"
#include "torvane/controls/bars/splitter_ctrl.h"
#include "torvane/controls/small/system_tray.h"
#include "torvane/main/torvane_status_bar.h"
#include "torvane/main/torvane_toolbar.h"

#include <functional>
#include <memory>
#include <vector>

class CExtDlgFunction {
  std::vector<CImageList> m_taskBarImages;  // outlive the task bar that draws them

 public:
  static constexpr UINT kTaskBarId = 3000;
  static constexpr UINT kTaskPaneId = 3011;
  static constexpr UINT kSplitterA = 1097;
  static constexpr UINT kSplitterB = 1098;

  // Makes the task bar's one pane as a child of the bar; null when it cannot be made.
  using TaskPaneFactory = std::function<std::unique_ptr<CWnd>(CWnd* bar, UINT id)>;

  CExtDlgFunction() = default;
  ~CExtDlgFunction();
  CExtDlgFunction(const CExtDlgFunction&) = delete;
  CExtDlgFunction& operator=(const CExtDlgFunction&) = delete;

  // The owner whose chrome this is; its controls are anchored from its client rectangle now.
  void Attach(CWnd* owner);
  BOOL CreateSplitters();
  int CreateTaskBar(const CRect& rect, const TaskPaneFactory& make_task_pane);

  CWnd* m_pOwner = nullptr;
  std::unique_ptr<CWnd> m_pTaskPane;
  OutlookTabCtrl m_wndTaskBar;
  CTorvaneStatusBar m_wndStatusBar;
  CExtSystemTray m_wndTray;
  ControlAnchoring m_anchoring;
  CExtSplitterCtrl m_wndSplitterA;
  CExtSplitterCtrl m_wndSplitterB;
  CTorvaneToolBar m_wndToolbar;
};
