/*
 * Finds the window a pane's commands belong to and delivers them with SendMessage, so
 * SendPaneCommand returns only after the command was handled.
 */
#include "torvane/main/panes/pane_support.h"

#include "platform/ui/win_app.h"

namespace torvane {

HWND ApplicationMainWindow() {
  const CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
}

HWND PaneMainWindow(HWND pane) {
  HWND main = ApplicationMainWindow();
  return main ? main : ::GetAncestor(pane, GA_ROOT);
}

void SendPaneCommand(HWND pane, UINT command) {
  if (HWND main = PaneMainWindow(pane)) ::SendMessageW(main, WM_COMMAND, command, 0);
}

}  // namespace torvane
