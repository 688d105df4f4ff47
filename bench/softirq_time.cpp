#include "bench/softirq_time.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace bench {
namespace {

constexpr size_t kDataPages = 256;  // 1 MB: some ten times the records of one interval between reads
constexpr auto kReadEvery = std::chrono::milliseconds(20);

// The trace point's number, 0 when the tracing file system is not there.
uint64_t TracePointId(const char* name) {
  for (const char* root : {"/sys/kernel/tracing", "/sys/kernel/debug/tracing"}) {
    uint64_t id = 0;
    if (std::ifstream(std::string(root) + "/events/irq/" + name + "/id") >> id) return id;
  }
  return 0;
}

// Every hit of the trace point on the process, with its time; -1 on failure.
int OpenTracePoint(uint64_t id, pid_t pid) {
  perf_event_attr attr{};
  attr.type = PERF_TYPE_TRACEPOINT;
  attr.size = sizeof attr;
  attr.config = id;
  attr.sample_period = 1;
  attr.sample_type = PERF_SAMPLE_IDENTIFIER | PERF_SAMPLE_TIME;
  attr.disabled = 1;
  return static_cast<int>(syscall(SYS_perf_event_open, &attr, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

SoftirqTime::SoftirqTime(pid_t pid) {
  const uint64_t entry = TracePointId("softirq_entry"), exit = TracePointId("softirq_exit");
  if (pid <= 0 || !entry || !exit) return;
  entry_fd_ = OpenTracePoint(entry, pid);
  exit_fd_ = OpenTracePoint(exit, pid);
  if (entry_fd_ < 0 || exit_fd_ < 0) return;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  data_bytes_ = kDataPages * page;
  ring_bytes_ = data_bytes_ + page;
  void* ring = mmap(nullptr, ring_bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, entry_fd_, 0);
  // Both trace points write to one ring, in the order they were hit.
  if (ring == MAP_FAILED || ioctl(exit_fd_, PERF_EVENT_IOC_SET_OUTPUT, entry_fd_) != 0 ||
      ioctl(entry_fd_, PERF_EVENT_IOC_ID, &entry_id_) != 0) {
    if (ring != MAP_FAILED) munmap(ring, ring_bytes_);
    return;
  }
  ring_ = ring;
  ioctl(entry_fd_, PERF_EVENT_IOC_ENABLE, 0);
  ioctl(exit_fd_, PERF_EVENT_IOC_ENABLE, 0);
  reader_ = std::thread([this] {
    while (!stop_) {
      std::this_thread::sleep_for(kReadEvery);
      {
        std::lock_guard guard(lock_);
        Drain();
      }
      reader_cpu_ = ThreadCpuSeconds();
    }
  });
}

SoftirqTime::~SoftirqTime() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (ring_) munmap(ring_, ring_bytes_);
  if (exit_fd_ >= 0) close(exit_fd_);
  if (entry_fd_ >= 0) close(entry_fd_);
}

double SoftirqTime::Seconds() {
  if (!ring_) return -1;
  std::lock_guard guard(lock_);
  Drain();
  return lost_ ? -1 : static_cast<double>(total_ns_) / 1e9;
}

void SoftirqTime::Drain() {
  auto* meta = static_cast<perf_event_mmap_page*>(ring_);
  const char* data = static_cast<const char*>(ring_) + (ring_bytes_ - data_bytes_);
  const uint64_t head = __atomic_load_n(&meta->data_head, __ATOMIC_ACQUIRE);
  uint64_t tail = meta->data_tail;
  // A record may wrap around the ring's end: copied out in two parts.
  auto copy = [&](uint64_t at, void* out, size_t size) {
    const size_t offset = at % data_bytes_, first = std::min(size, data_bytes_ - offset);
    std::memcpy(out, data + offset, first);
    std::memcpy(static_cast<char*>(out) + first, data, size - first);
  };
  while (tail < head) {
    perf_event_header header{};
    copy(tail, &header, sizeof header);
    if (header.size < sizeof header) break;
    if (header.type == PERF_RECORD_LOST) {
      lost_ = true;
    } else if (header.type == PERF_RECORD_SAMPLE && header.size >= sizeof header + 16) {
      uint64_t fields[2];  // the event's id, the time in nanoseconds
      copy(tail + sizeof header, fields, sizeof fields);
      if (fields[0] == entry_id_) {
        inside_ = true;
        entered_ns_ = fields[1];
      } else if (inside_) {  // an exit without its entry came before the trace points were both on
        inside_ = false;
        total_ns_ += fields[1] - entered_ns_;
      }
    }
    tail += header.size;
  }
  __atomic_store_n(&meta->data_tail, tail, __ATOMIC_RELEASE);
}

}  // namespace bench
