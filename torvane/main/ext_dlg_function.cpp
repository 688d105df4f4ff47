/*
 * Builds the main window's splitters and task bar on the owner given to Attach, which must come
 * first because both creating methods use m_pOwner. The task bar draws from image lists held here,
 * and the destructor releases the splitter subclassing and the tray icon.
 */
#include "torvane/main/ext_dlg_function.h"

#include "torvane/resource/resource.h"

CExtDlgFunction::~CExtDlgFunction() {
  for (CExtSplitterCtrl* splitter : {&m_wndSplitterA, &m_wndSplitterB}) {
    // Unhooked while the control still exists, so its messages no longer reach a C++ object about
    // to be destroyed.
    if (splitter->m_hWnd) splitter->UnsubclassWindow();
  }
  if (m_wndTray.m_hWnd) {
    // The shell knows a tray icon by its window, so the icon goes while that window still exists.
    m_wndTray.RemoveIcon();
    m_wndTray.DestroyWindow();
  }
}

void CExtDlgFunction::Attach(CWnd* owner) {
  m_pOwner = owner;
  if (owner && ::IsWindow(owner->m_hWnd)) m_anchoring.Start(owner->m_hWnd);
}

BOOL CExtDlgFunction::CreateSplitters() {
  const std::pair<CExtSplitterCtrl*, UINT> splitters[] = {{&m_wndSplitterA, kSplitterA}, {&m_wndSplitterB, kSplitterB}};
  for (const auto& [splitter, id] : splitters) {
    HWND control = ::GetDlgItem(m_pOwner->m_hWnd, id);
    // A window without this static simply gets no splitter; the result is TRUE all the same.
    if (!control) continue;
    splitter->SubclassWindow(control);
    splitter->ShowWindow(SW_SHOW);
  }
  return TRUE;
}

int CExtDlgFunction::CreateTaskBar(const CRect& rect, const TaskPaneFactory& make_task_pane) {
  // Large images 24 x 24 (enabled, disabled) and small ones 16 x 16, magenta marking the see-through pixels.
  const std::pair<UINT, int> lists[] = {
      {IDB_TASKBAR_LARGE, 24}, {IDB_TASKBAR_SMALL, 16}, {IDB_TASKBAR_LARGE_DISABLED, 24}, {IDB_TASKBAR_SMALL_DISABLED, 16}};
  m_taskBarImages.clear();
  // Sized before any address is taken: the bar is handed pointers to the elements, which a later
  // resize could leave dangling.
  m_taskBarImages.resize(4);
  for (size_t i = 0; i < 4; ++i) {
    CImageList& list = m_taskBarImages[i];
    list.Create(lists[i].second, lists[i].second, ILC_COLOR24 | ILC_MASK, 4, 0);
    CBitmap bitmap;
    if (bitmap.LoadBitmap(lists[i].first)) list.Add(&bitmap, RGB(255, 0, 255));
  }
  m_wndTaskBar.SetImageLists(&m_taskBarImages[0], &m_taskBarImages[1], &m_taskBarImages[2], &m_taskBarImages[3]);
  if (!m_wndTaskBar.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, m_pOwner, rect, kTaskBarId)) return -1;

  m_pTaskPane = make_task_pane ? make_task_pane(&m_wndTaskBar, kTaskPaneId) : nullptr;
  // Without a pane window the bar stays empty, and the result is still 0.
  if (m_pTaskPane && m_pTaskPane->m_hWnd) {
    m_pTaskPane->SetDlgCtrlID(kTaskPaneId);
    if (OutlookItem* item = m_wndTaskBar.InsertItem(m_pTaskPane->m_hWnd, 0)) item->user_value = 0;
  }
  m_wndTaskBar.show_menu_button = 0;
  m_wndTaskBar.hide_empty_row = 1;
  m_wndTaskBar.RecalcLayout();
  m_wndTaskBar.Invalidate();
  return 0;
}
