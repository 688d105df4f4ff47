// The core's threads in the program are plain threads (platform::StartThread): a thread that Wine made costs about
// 1 MB resident, a plain one about 10 KB, and a job runs one per worker. A plain thread has no Wine thread block and
// crashes on any Win32 call, so the window services it needs are run for it by the window caller, one Wine thread of
// the platform layer, while it waits.
#pragma once

#include <windows.h>

#include <functional>
#include <type_traits>

namespace platform::win32 {

// True on a thread that StartThread started.
bool OnPlainThread();

// Starts the window caller unless it runs. Call on a Wine thread; false when it could not be started.
bool StartWindowCaller();
// The Windows id of the window caller's thread; 0 before it started.
DWORD WindowCallerThreadId();

// Runs call on the window caller, or on a Wine thread the caller starts for it (own_thread: a call that waits for the
// user, such as a message box, so that it holds up no other thread's calls), and waits until it returned. False, with
// call not run or cut short, when no caller runs or the thread running the call ended before it returned (the process
// is ending).
bool CallOnWineThread(const std::function<void()>& call, bool own_thread);

// call() where Win32 may be called: at once on a Wine thread, through the window caller on a plain thread. failed is
// the result when the caller could not run it.
template <class Call>
auto OnWineThread(Call&& call, std::invoke_result_t<Call> failed = {}, bool own_thread = false) {
  if (!OnPlainThread()) return call();
  auto result = failed;
  if (!CallOnWineThread([&] { result = call(); }, own_thread)) return failed;
  return result;
}

// The same for a call without a result.
template <class Call>
void RunOnWineThread(Call&& call) {
  if (!OnPlainThread()) return call();
  CallOnWineThread(call, false);
}

}  // namespace platform::win32
