// The window host's table as a Windows program exports it: an export of the executable, which the library looks up
// with GetProcAddress on the process's main module (platform/window_host_win32.cpp).
#include "platform/win32/window_host_win32.h"

extern "C" __declspec(dllexport) const platform::WindowHost torvane_window_host = platform::win32::kProgramWindowHost;

namespace platform::win32 {

// Exported by the link itself: nothing left to do at run time.
bool PublishWindowHost() { return true; }

}  // namespace platform::win32
