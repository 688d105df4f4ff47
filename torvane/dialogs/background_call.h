// A slow call (a trial connection to a server or a database) made on a thread of its own while the window's messages go on
// being handled, with the wait cursor. A cancelled wait returns at once; the call then finishes unobserved.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

class BackgroundCall {
 public:
  // Runs work on a Win32 thread and pumps messages until it finished (true) or Cancel was called (false).
  bool Run(std::function<void()> work);
  void Cancel() { cancelled_ = true; }
  bool IsRunning() const { return running_; }

 private:
  struct Shared;
  static DWORD WINAPI Work(void* parameter);

  bool running_ = false;
  bool cancelled_ = false;
};
