// The report store's clock in a test's hands, for tests of what the store's flusher does when.
#pragma once

#include "torvane/core/report/report_store.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace test {

// The store's clock held while this lives, starting at the steady clock's time; it notes the readings the flusher
// takes (every reading not taken on the test's own thread).
class HeldReportClock {
 public:
  HeldReportClock() {
    now_ = std::chrono::steady_clock::now().time_since_epoch().count();
    test_thread_ = std::this_thread::get_id();
    torvane::detail::SetReportClock(&Read);
  }
  ~HeldReportClock() { torvane::detail::SetReportClock(nullptr); }
  HeldReportClock(const HeldReportClock&) = delete;
  HeldReportClock& operator=(const HeldReportClock&) = delete;

  void Advance(std::chrono::steady_clock::duration by) { now_ += by.count(); }
  // Wakes the flusher twice through wake(i), a change only a write keeps, and waits for the second pass to begin:
  // the first, begun after the clock last moved, has then been through every report. False when it never came.
  bool WaitForFlusherPass(const std::function<void(int)>& wake) {
    for (int i = 0; i < 2; ++i) {
      const int readings = flusher_readings_;
      wake(i);
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (flusher_readings_ == readings) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }

 private:
  static std::chrono::steady_clock::time_point Read() {
    if (std::this_thread::get_id() != test_thread_) ++flusher_readings_;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(now_.load()));
  }

  static inline std::atomic<std::chrono::steady_clock::rep> now_{0};
  static inline std::atomic<int> flusher_readings_{0};
  static inline std::thread::id test_thread_;
};

}  // namespace test
