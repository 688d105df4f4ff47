// Starts a detached thread. The GUI build replaces the implementation: its threads may use the window services
// (platform/window.h, platform/program.h) though the window system does not know them.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

struct ThreadOptions {
  // 0 gives the system's default stack. A smaller one suits threads that come and go by the dozen: their stacks are
  // then kept and reused rather than mapped afresh and unmapped for each thread.
  std::size_t stack_bytes = 0;
  // Bulk work, such as one of many senders: when it wakes it waits for the running thread's turn to end instead of
  // taking its CPU at once. It gets the same share of time; the threads it would have preempted are spared the
  // switches. Where the system has no such policy, nothing changes.
  bool batch = false;
};

// Returns false when the thread could not be started (the body is then not run).
bool StartThread(std::function<void()> body, const ThreadOptions& options = {});

}  // namespace platform
