// What waking a thread costs on this machine: two threads pass a byte back and forth over a socket pair, each
// blocking in its read, first both on one CPU and then on two. Prints the time of a round trip and each thread's CPU
// time per round trip. Across CPUs every wake-up also sends the other CPU an interrupt; where that is dear (as in a
// virtual machine), a server whose every reply wakes a client thread asleep in its receive spends more per message on
// that client than on one whose event loop is awake.
//   wake_bench [round trips=100000]
#include "bench/cpu_seconds.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void RunOn(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

struct PingPong {
  double round_trip_us = 0, first_cpu_us = 0, second_cpu_us = 0;
  bool ok = false;
};

// A byte sent from a thread on one CPU to a thread on another (or the same) and back, round_trips times.
PingPong Measure(int first, int second, int round_trips) {
  PingPong result;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return result;
  bool echoed_all = true;
  double echo_cpu = 0;
  std::thread echo([&] {
    RunOn(second);
    const double before = bench::CpuSeconds(RUSAGE_THREAD);
    char byte;
    for (int i = 0; i < round_trips && echoed_all; ++i) {
      echoed_all = read(pair[1], &byte, 1) == 1 && write(pair[1], &byte, 1) == 1;
    }
    echo_cpu = bench::CpuSeconds(RUSAGE_THREAD) - before;
    shutdown(pair[1], SHUT_RDWR);  // so a sender still waiting after an early stop reads the end
  });
  RunOn(first);
  char byte = 'x';
  bool sent_all = true;
  const double cpu_before = bench::CpuSeconds(RUSAGE_THREAD);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < round_trips && sent_all; ++i) {
    sent_all = write(pair[0], &byte, 1) == 1 && read(pair[0], &byte, 1) == 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = bench::CpuSeconds(RUSAGE_THREAD) - cpu_before;
  if (!sent_all) shutdown(pair[0], SHUT_RDWR);  // so the echo does not wait for a byte that never comes
  echo.join();
  close(pair[0]);
  close(pair[1]);
  result.ok = sent_all && echoed_all;
  result.round_trip_us = seconds / round_trips * 1e6;
  result.first_cpu_us = cpu / round_trips * 1e6;
  result.second_cpu_us = echo_cpu / round_trips * 1e6;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int round_trips = argc > 1 ? std::atoi(argv[1]) : 100000;
  cpu_set_t allowed;
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
    }
  }
  if (round_trips <= 0 || cpus.size() < 2) {
    std::fprintf(stderr, "usage: wake_bench [round trips > 0], with two CPUs or more to run on\n");
    return 2;
  }
  std::printf("%d round trips of one byte between two threads over a socket pair\n", round_trips);
  std::printf("%-12s %14s %14s %14s\n", "CPUs", "round trip us", "CPU us first", "CPU us second");
  bool ok = true;
  for (int second : {cpus[0], cpus[1]}) {
    const PingPong p = Measure(cpus[0], second, round_trips);
    char where[32];
    std::snprintf(where, sizeof where, "%d and %d", cpus[0], second);
    std::printf("%-12s %14.1f %14.1f %14.1f\n", where, p.round_trip_us, p.first_cpu_us, p.second_cpu_us);
    ok = ok && p.ok;
  }
  return ok ? 0 : 1;
}
