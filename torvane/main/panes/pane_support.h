// What the main window's panes share: the window their commands go to and the bold font of their labels.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"
#include "torvane/controls/control_support.h"
#include "torvane/resource/button_pictures.h"

namespace torvane {

// The application's main window; null while it has none.
HWND ApplicationMainWindow();
// The application's main window; while it has none (a pane shown on its own), the pane's top-level window.
HWND PaneMainWindow(HWND pane);
// Sends the command (lParam 0) to the pane's main window.
void SendPaneCommand(HWND pane, UINT command);

}  // namespace torvane
