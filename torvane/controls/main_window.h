// Where the controls send their commands: the application's main window.
#pragma once

#include <windows.h>

namespace torvane {

// The application's main window; without one (a control in a window of its own), the top-level window that holds
// `control`.
HWND ApplicationMainWindow(HWND control);

}  // namespace torvane
