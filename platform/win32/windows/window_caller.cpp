// On Windows every thread the core starts is a Windows thread and makes its Win32 calls itself: there is no window
// caller, and a call handed over runs on the calling thread.
#include "platform/win32/window_caller.h"

namespace platform::win32 {

bool OnPlainThread() { return false; }

bool StartWindowCaller() { return true; }

DWORD WindowCallerThreadId() { return 0; }

bool CallOnWineThread(const std::function<void()>& call, bool) {
  call();
  return true;
}

}  // namespace platform::win32
