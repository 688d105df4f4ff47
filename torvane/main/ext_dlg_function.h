// CExtDlgFunction: the chrome a dialog borrows: a status bar with an LED, a text pane and a clock; a flat toolbar
// whose buttons carry icons from files and translated labels; the tray icon; two splitters on the dialog's statics
// 1097 and 1098; the Outlook-style task bar; and the record that anchors the dialog's controls to its edges. The
// object owns a hidden window that receives the clock's timer.
#pragma once

#include "platform/ui/control_bar.h"
#include "platform/ui/gdi.h"
#include "platform/ui/image_list.h"
#include "platform/ui/wnd.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/led.h"
#include "torvane/controls/outlook_tab_ctrl.h"
#include "torvane/controls/splitter.h"
#include "torvane/controls/status_control_bar.h"
#include "torvane/controls/system_tray.h"

#include <functional>
#include <memory>
#include <vector>

struct ToolbarButtonRecord {
  int command_id = 0;  // 0: a separator
  int icon_resource_id = 0;
  WCHAR text[64] = {};
  WCHAR icon_file[256] = {};
};

// The width of a toolbar button for its label and image size: 0 label right of the image, 1 below it.
int MeasureToolbarButton(CWnd* window, const WCHAR* text, int image_size, int label_mode);

class CExtDlgFunction : public CWnd {
 public:
  static constexpr UINT kLedPaneId = 1111;
  static constexpr UINT kTextPaneId = 1000;
  static constexpr UINT kClockPaneId = 1001;
  static constexpr UINT_PTR kClockTimer = 9999;
  static constexpr UINT kTaskBarId = 3000;
  static constexpr UINT kTaskPaneId = 3011;
  static constexpr UINT kSplitterA = 1097;
  static constexpr UINT kSplitterB = 1098;

  // Makes the task bar's one pane as a child of the bar; null when it cannot be made.
  using TaskPaneFactory = std::function<std::unique_ptr<CWnd>(CWnd* bar, UINT id)>;

  CExtDlgFunction();
  ~CExtDlgFunction() override;

  BOOL Attach(CWnd* owner);
  BOOL CreateStatusBar();
  void AddToolbarButton(int command_id, const WCHAR* icon_file, const WCHAR* text);
  BOOL CreateToolbar(int image_width, int image_height, int label_mode);
  void RetranslateToolbar();
  BOOL CreateSplitters();
  int CreateTaskBar(const CRect& rect, const TaskPaneFactory& make_task_pane);

  // The clock's text for now: " %Y-%m-%d %H:%M:%S".
  static CString ClockText();

  CWnd* m_pOwner = nullptr;
  CString m_strProgramFolder;
  int m_nReadyPane = -1;
  int m_nClockPane = -1;
  int m_nLedPane = 0;
  std::unique_ptr<CWnd> m_pTaskPane;
  OutlookTabCtrl m_wndTaskBar;
  CExtLed m_wndLed;
  CExtStatusControlBar m_wndStatusBar;
  CExtSystemTray m_wndTray;
  ControlAnchoring m_anchoring;
  CExtSplitterCtrl m_wndSplitterA;
  CExtSplitterCtrl m_wndSplitterB;
  std::vector<int> m_arrMinButtonWidths;
  std::vector<ToolbarButtonRecord> m_arrButtons;
  CImageList m_imageToolbar;
  CToolBar m_wndToolbar;
  CFont m_fontToolbar;

 protected:
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void AddToolbarImage(const ToolbarButtonRecord& record, int width, int height);
  int ToolbarFontLabelWidth(const WCHAR* label) const;
  std::vector<CImageList> m_taskBarImages;
};
