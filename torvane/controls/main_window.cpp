/*
 * Finds where commands go: the application's main window if it has a handle, else the root window
 * above the control.
 */
#include "torvane/controls/main_window.h"

#include "platform/ui/win_app.h"

namespace torvane {

HWND ApplicationMainWindow(HWND control) {
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) return app->m_pMainWnd->m_hWnd;
  return control ? GetAncestor(control, GA_ROOT) : nullptr;
}

}  // namespace torvane
