// What a thread made with pthread_create runs: its body, as a batch thread when asked. For thread_posix.cpp and the
// program's plain threads (win32/thread_win32.cpp).
#pragma once

#include <sched.h>

#include <functional>

namespace platform {

struct ThreadStart {
  std::function<void()> body;
  bool batch = false;

  void Run() {
    if (batch) {
      const sched_param priority{};
      sched_setscheduler(0, SCHED_BATCH, &priority);  // on Linux this thread alone; kept as it is when refused
    }
    body();
  }
};

}  // namespace platform
