// The time one process spends in softirqs. A softirq runs in the context of the task it interrupted, and on loopback a
// server's sends are received in softirqs on its own CPU while it runs: that is where it pays for waking the threads
// that wait for its replies. The kernel's own accounting here is per CPU only (it samples at the tick and charges the
// task's system time), so this times each softirq the process is interrupted by from the kernel's softirq_entry and
// softirq_exit trace points, read on a thread of the calling process. Needs the tracing file system and the right to
// trace the process (root); otherwise the time is unknown. Softirqs deferred to ksoftirqd are not the process's.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace bench {

class SoftirqTime {
 public:
  explicit SoftirqTime(pid_t pid);
  ~SoftirqTime();
  SoftirqTime(const SoftirqTime&) = delete;
  SoftirqTime& operator=(const SoftirqTime&) = delete;

  // Seconds so far; -1 when unknown (no trace points, or records were lost).
  double Seconds();
  // CPU seconds the reading thread has used: the caller's own CPU time holds them.
  double ReaderCpuSeconds() const { return reader_cpu_.load(); }

 private:
  void Drain();  // with lock_ held

  int entry_fd_ = -1;
  int exit_fd_ = -1;
  uint64_t entry_id_ = 0;
  void* ring_ = nullptr;
  size_t ring_bytes_ = 0;
  size_t data_bytes_ = 0;
  std::mutex lock_;
  uint64_t total_ns_ = 0;
  uint64_t entered_ns_ = 0;
  bool inside_ = false;
  bool lost_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<double> reader_cpu_{0};
  std::thread reader_;
};

}  // namespace bench
