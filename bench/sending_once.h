// The one-run sending drivers (engine_once, smtp_once) and the script that runs them on both systems
// (bench/sending_beside_linux.py): the driver prepares, says "ready" and waits for a line on its input, so that the
// script can read the CPU time of the processes beside it (Wine's server) just before the sending; then it sends and
// prints its own CPU time of the sending alone, without the program's start.
#pragma once

#include "bench/process_stats.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

namespace bench {

inline void WaitForGo() {
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
}

// The figures of the run, after which the script reads the other processes' CPU time again.
inline void ReportRun(int messages, double cpu_seconds, double seconds, const std::string& failure) {
  std::printf("result messages=%d cpu=%.6f seconds=%.6f %s\n", messages, cpu_seconds, seconds,
              failure.empty() ? "ok" : ("FAILED: " + failure).c_str());
  std::fflush(stdout);
}

}  // namespace bench
