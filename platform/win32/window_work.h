// Slow work for a window (a large report read, a trial connection, a test send) done on a thread of its own while
// the window's thread goes on handling messages; the result comes back on the window's thread, through its message
// queue. The thread is a Wine thread: the work may make Win32 calls, which a plain thread may not.
// Only the latest request counts: a newer Start, Cancel, the end of the owner window or of this object drop an earlier
// request's result unseen; its thread runs to its end and lets go of it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform::win32 {

class WindowWork {
 public:
  WindowWork() = default;
  // Drops the running request's result. Destroy on the thread that started it.
  ~WindowWork();
  WindowWork(const WindowWork&) = delete;
  WindowWork& operator=(const WindowWork&) = delete;

  // Runs work() on a thread of its own, then done(work's result) (done() when work returns nothing) on this thread
  // from its message loop, unless a newer request, Cancel, the end of this object or, when given, of owner came first.
  // Drops the earlier request's result. Call on the window's thread. False when no thread could be started (nothing
  // runs then).
  template <class Work, class Done>
  bool Start(Work work, Done done, HWND owner = nullptr) {
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
      return StartCall(std::move(work), std::move(done), owner);
    } else {
      // Written by the thread before it marks the request finished; read here only after that.
      auto result = std::make_shared<std::optional<Result>>();
      return StartCall([work = std::move(work), result]() mutable { result->emplace(work()); },
                       [done = std::move(done), result]() mutable { done(std::move(**result)); }, owner);
    }
  }
  // Forgets the running request: its result will not be handed over.
  void Cancel();
  // Whether the latest request's result has yet to be handed over.
  bool IsRunning() const { return running_ != nullptr; }
  // The latest request's state, shared with its thread: it expires once the result was handed over or dropped and
  // the thread has ended.
  std::weak_ptr<const void> InFlight() const { return running_; }

 private:
  struct Request;
  static DWORD WINAPI RunRequest(void* parameter);
  static LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  bool StartCall(std::function<void()> work, std::function<void()> done, HWND owner);
  void Arrived();

  HWND receiver_ = nullptr;  // a message-only window of this thread, which the threads post to
  std::shared_ptr<Request> running_;
  std::function<void()> done_;
  HWND owner_ = nullptr;
};

}  // namespace platform::win32
