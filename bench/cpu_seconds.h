// CPU time as the benchmarks count it.
#pragma once

#include <sys/resource.h>

namespace bench {

// CPU seconds (user and system) of who as getrusage names it: this process, its children that were waited for, or
// the calling thread.
inline double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace bench
