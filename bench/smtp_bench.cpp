// SendMail throughput against postfix's smtp-sink on loopback, next to smtp-source sending the same number of
// messages of the same size with the same concurrency. One mail handle per message, as the mailing workers do.
// The two take turns in 3 rounds, each going first in turn; the medians are printed: messages per second for both and
// their ratio, the CPU time per message of each and of smtp-sink while it served each, and the process's open files
// and memory before and after its first round. On a busy machine the rates weigh the CPU share our threads win against
// smtp-source's one process, so the CPU time per message is judged beside the rate: with 8 threads or more, at least
// 0.9 of smtp-source's rate and at most 1/0.9 of its CPU time per message. Exit code 1 when a limit is missed, a
// message was not accepted or a file was left open.
//   smtp_bench [messages=2000] [thread counts...=1 8 64]
#include "bench/cpu_seconds.h"
#include "bench/sending_job.h"
#include "bench/smtp_sink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBodySize = 1024;  // smtp-source -l
constexpr int kRounds = 3;
constexpr double kMinRatio = 0.9;
constexpr double kMaxCpuRatio = 1 / kMinRatio;
constexpr int kJudgedFrom = 8;  // threads: with fewer, the round trips' latency sets the rate

using Clock = std::chrono::steady_clock;

int OpenFiles() {
  int n = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

long ResidentKiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Messages per second through SendMail; -1 when a message was not accepted.
double SendMailRate(const std::string& file, int port, int messages, int threads) {
  const Clock::time_point start = Clock::now();
  const int failed = bench::SendMessages(file, {"127.0.0.1", port, false}, messages, threads);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return failed ? -1 : messages / seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int messages = argc > 1 ? std::atoi(argv[1]) : 2000;
  std::vector<int> thread_counts;
  for (int i = 2; i < argc; ++i) thread_counts.push_back(std::atoi(argv[i]));
  if (thread_counts.empty()) thread_counts = {1, 8, 64};

  std::string dir = "/tmp/smtp-bench-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::string file = dir + "/message.eml";
  std::ofstream(file, std::ios::binary) << bench::SourceMessage(kBodySize);

  bench::SmtpSink sink;
  const int port = sink.port();
  if (!port) {
    std::fprintf(stderr, "smtp-sink did not start\n");
    return 1;
  }

  std::printf("%d messages of %zu bytes to smtp-sink on 127.0.0.1:%d, medians of %d rounds in turns\n", messages,
              bench::SourceMessage(kBodySize).size(), port, kRounds);
  std::printf("limits from %d threads: ratio >= %.2f, CPU per message <= %.2f x smtp-source's\n", kJudgedFrom,
              kMinRatio, kMaxCpuRatio);
  std::printf("%8s %11s %14s %6s %8s %10s %10s %10s %7s %14s %16s  %s\n", "threads", "SendMail/s", "smtp-source/s",
              "ratio", "ours us", "source us", "sink us/o", "sink us/s", "CPU o/s", "open files", "resident KiB",
              "verdict");
  bool ok = true, within = true;
  for (int threads : thread_counts) {
    std::vector<double> ours, theirs, our_cpu, their_cpu, our_sink, their_sink;
    int files_before = 0, files_after = 0;
    long memory_before = 0, memory_after = 0;
    auto run_ours = [&](bool first) {
      if (first) {
        files_before = OpenFiles();
        memory_before = ResidentKiB();
      }
      const double cpu = bench::CpuSeconds(RUSAGE_SELF), reader = sink.SoftirqReaderCpuSeconds();
      const double sink_cpu = sink.CpuSeconds();
      ours.push_back(SendMailRate(file, port, messages, threads));
      // The softirq timing's reader is a thread of this process: its CPU time is not the library's.
      our_cpu.push_back((bench::CpuSeconds(RUSAGE_SELF) - cpu - (sink.SoftirqReaderCpuSeconds() - reader)) / messages);
      our_sink.push_back((sink.CpuSeconds() - sink_cpu) / messages);
      if (first) {
        files_after = OpenFiles();
        memory_after = ResidentKiB();
      }
    };
    auto run_theirs = [&] {
      const double cpu = bench::CpuSeconds(RUSAGE_CHILDREN), sink_cpu = sink.CpuSeconds();
      theirs.push_back(bench::SmtpSourceRate(port, messages, threads, kBodySize));
      their_cpu.push_back((bench::CpuSeconds(RUSAGE_CHILDREN) - cpu) / messages);
      their_sink.push_back((sink.CpuSeconds() - sink_cpu) / messages);
    };
    for (int round = 0; round < kRounds; ++round) {
      if (round % 2 == 0) {
        run_ours(round == 0);
        run_theirs();
      } else {
        run_theirs();
        run_ours(false);
      }
    }
    const bool sent = *std::min_element(ours.begin(), ours.end()) > 0 &&
                      *std::min_element(theirs.begin(), theirs.end()) > 0;
    const double ratio = sent ? Median(ours) / Median(theirs) : 0;
    const double cpu_ratio = sent && Median(their_cpu) > 0 ? Median(our_cpu) / Median(their_cpu) : 0;
    std::string verdict;
    if (!sent) verdict += " a message was not accepted;";
    if (files_after != files_before) verdict += " files left open;";
    if (sent && threads >= kJudgedFrom && ratio < kMinRatio) verdict += " ratio below the limit;";
    if (sent && threads >= kJudgedFrom && cpu_ratio > kMaxCpuRatio) verdict += " CPU per message over the limit;";
    std::printf("%8d %11.0f %14.0f %6.2f %8.0f %10.0f %10.0f %10.0f %7.2f %6d -> %-6d %7ld -> %-7ld  %s%s\n", threads,
                Median(ours), Median(theirs), ratio, Median(our_cpu) * 1e6, Median(their_cpu) * 1e6,
                Median(our_sink) * 1e6, Median(their_sink) * 1e6, cpu_ratio, files_before, files_after, memory_before,
                memory_after, verdict.empty() ? "within limits" : "MISSED:", verdict.c_str());
    ok = ok && sent && files_after == files_before;
    within = within && verdict.empty();
  }
  std::printf("%s\n", !ok ? "a run failed" : within ? "every line within its limits" : "SOME LIMITS MISSED");
  std::filesystem::remove_all(dir);
  return ok && within ? 0 : 1;
}
