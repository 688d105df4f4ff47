#include "platform/win32/window_caller.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <semaphore>

namespace platform::win32 {
namespace {

// How often a waiting plain thread looks whether the thread it waits for still runs. Wine ends its own threads when
// the process ends, wherever they are, while plain threads still run: a plain thread must then neither wait for them
// for ever nor for a lock that one of them held as it ended. So nothing here waits on a lock a Wine thread holds
// while it waits itself, and a plain thread waits for a lock or an answer in steps.
constexpr auto kAliveCheck = std::chrono::milliseconds(100);

pid_t NativeThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

bool ThreadRuns(pid_t thread) { return syscall(SYS_tgkill, getpid(), thread, 0) == 0 || errno != ESRCH; }

// A call handed over, shared by the plain thread that waits for it and the Wine threads that run it.
struct HandedCall {
  HandedCall(const std::function<void()>& run, bool own_thread, pid_t caller)
      : run(run), own_thread(own_thread), runner(caller) {}
  const std::function<void()>& run;  // the waiter's, valid while it waits
  const bool own_thread;
  std::atomic<pid_t> runner;  // the thread that runs the call, or that will start the one that runs it
  std::binary_semaphore taken{0};  // own_thread: its thread has taken the call
  std::binary_semaphore finished{0};
  std::atomic<bool> ran{false};
};

struct Caller {
  std::timed_mutex lock;  // over calls, held a moment only
  std::deque<std::shared_ptr<HandedCall>> calls;
  std::counting_semaphore<> queued{0};
  std::binary_semaphore running{0};
  std::atomic<pid_t> thread{0};
  std::atomic<DWORD> windows_id{0};
  std::atomic<bool> ended{false};
};

// The caller that runs. A caller whose thread ended is left as it was, never freed: threads may still wait on it.
std::atomic<Caller*>& CurrentCaller() {
  static std::atomic<Caller*> caller{nullptr};
  return caller;
}

void Finish(HandedCall& call, bool ran) {
  call.ran = ran;
  call.finished.release();
}

DWORD WINAPI RunOwnThread(void* parameter) {
  const std::unique_ptr<std::shared_ptr<HandedCall>> owned(static_cast<std::shared_ptr<HandedCall>*>(parameter));
  HandedCall& call = **owned;
  call.runner = NativeThreadId();
  call.taken.release();
  call.run();
  Finish(call, true);
  return 0;
}

// Returns once the new thread has taken the call: from then on the waiter watches that thread instead.
void StartOwnThread(const std::shared_ptr<HandedCall>& call) {
  auto parameter = std::make_unique<std::shared_ptr<HandedCall>>(call);
  HANDLE thread = CreateThread(nullptr, 0, RunOwnThread, parameter.get(), 0, nullptr);
  if (!thread) return Finish(*call, false);
  parameter.release();
  CloseHandle(thread);
  call->taken.acquire();
}

DWORD WINAPI RunCaller(void* parameter) {
  Caller& caller = *static_cast<Caller*>(parameter);
  caller.thread = NativeThreadId();
  caller.windows_id = GetCurrentThreadId();
  caller.running.release();
  for (;;) {
    caller.queued.acquire();
    std::shared_ptr<HandedCall> call;
    {
      std::lock_guard guard(caller.lock);
      call = std::move(caller.calls.front());
      caller.calls.pop_front();
    }
    if (call->own_thread) {
      StartOwnThread(call);
    } else {
      call->run();
      Finish(*call, true);
    }
  }
}

// False when the caller's thread ended before the lock could be had.
bool LockWhileCallerRuns(Caller& caller) {
  while (!caller.lock.try_lock_for(kAliveCheck)) {
    if (!ThreadRuns(caller.thread)) return false;
  }
  return true;
}

}  // namespace

bool StartWindowCaller() {
  // Between Wine threads only, which Wine ends only with the process.
  static std::mutex starting;
  std::lock_guard guard(starting);
  if (Caller* caller = CurrentCaller().load(); caller && !caller->ended && ThreadRuns(caller->thread)) return true;
  auto fresh = std::make_unique<Caller>();
  HANDLE thread = CreateThread(nullptr, 0, RunCaller, fresh.get(), 0, nullptr);
  if (!thread) return false;
  CloseHandle(thread);
  fresh->running.acquire();
  CurrentCaller() = fresh.release();
  return true;
}

DWORD WindowCallerThreadId() {
  Caller* caller = CurrentCaller().load();
  return caller ? caller->windows_id.load() : 0;
}

bool CallOnWineThread(const std::function<void()>& run, bool own_thread) {
  Caller* caller = CurrentCaller().load();
  if (!caller || caller->ended) return false;
  const auto call = std::make_shared<HandedCall>(run, own_thread, caller->thread);
  if (!LockWhileCallerRuns(*caller)) {
    caller->ended = true;
    return false;
  }
  caller->calls.push_back(call);
  caller->lock.unlock();
  caller->queued.release();
  while (!call->finished.try_acquire_for(kAliveCheck)) {
    const pid_t runner = call->runner;
    if (ThreadRuns(runner)) continue;
    // Later calls fail at once; those left in its queue are never run.
    if (runner == caller->thread) caller->ended = true;
    return false;
  }
  return call->ran;
}

}  // namespace platform::win32
