// A slow call (a trial connection to a server or a database) made on a thread of its own while the window's messages go on
// being handled, with the wait cursor. A cancelled wait returns at once; the call then finishes unobserved.
#pragma once

#include "platform/win32/window_work.h"

#include <windows.h>

#include <functional>

class BackgroundCall {
 public:
  // Runs work on a Win32 thread and pumps messages until it finished (true) or Cancel was called (false).
  bool Run(std::function<void()> work);
  void Cancel() { cancelled_ = true; }
  bool IsRunning() const { return running_; }

 private:
  platform::win32::WindowWork work_;
  bool running_ = false;
  bool cancelled_ = false;
};

// What a window does while it waits on a call (a BackgroundCall or a ServerTestRun) in its own message loop.
// In OnSetCursor: the wait cursor over the window while the call runs; true when it was set (the handler then
// returns TRUE instead of the default handling).
template <class Call>
bool SetWaitCursorWhileRunning(const Call& call) {
  if (!call.IsRunning()) return false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  return true;
}
// Escape, Cancel, the close box or the test's button pressed again while the call runs give up the call, not the
// window: true when it did (the handler then stops).
template <class Call>
bool CancelWhileRunning(Call& call) {
  if (!call.IsRunning()) return false;
  call.Cancel();
  return true;
}
