/*
 * Reads the process's figures from Linux and glibc: rusage, the thread clock, /proc and malloc's
 * own counts, turned into seconds and bytes.
 */
#include "bench/process_stats.h"

#include "bench/cpu_seconds.h"

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

double ProcessCpuSeconds() { return CpuSeconds(RUSAGE_SELF); }

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ResidentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    // The first two fields are the total and the resident size, both in pages; the result is 0
    // when they can't be read.
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes.
  return static_cast<double>(usage.ru_maxrss) * 1024;
}

double HeapBytes() { return static_cast<double>(mallinfo2().uordblks); }

void TrimHeap() { malloc_trim(0); }

std::string OwnCommand(const std::string& arguments) {
  // The number instead of "self", which in the shell would mean the shell. The path holds while
  // this process runs.
  return "/proc/" + std::to_string(::getpid()) + "/exe " + arguments;
}

}  // namespace bench
