// What the main window's panes share: the window their commands go to and the bold font of their labels.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

namespace torvane {

// The colour of the clear pixels in the flat buttons' pictures (made so at build time).
inline constexpr COLORREF kButtonPictureMask = RGB(255, 0, 255);

// The application's main window; null while it has none.
HWND ApplicationMainWindow();
// The application's main window; while it has none (a pane shown on its own), the pane's top-level window.
HWND PaneMainWindow(HWND pane);
// Sends the command (lParam 0) to the pane's main window.
void SendPaneCommand(HWND pane, UINT command);
// Arial, 14 pixels, bold: the panes' labels.
void CreateLabelFont(CFont& font);

}  // namespace torvane
