// A stored job run to its end by the mailing engine against postfix's smtp-sink on loopback, next to smtp-source
// sending as many messages (at most 100,000) of the same size with the same concurrency. Prints messages per second for
// both and their ratio (the engine's rate covers the whole job, the report's build included), the time and CPU time the
// report took to build, the rate of the sending after it, the CPU time each spent per message, and the peak memory of
// the run beside the size of the report file. The load of the machine is printed with each line: on a busy machine
// both rates fall, and the one that needs more CPU per message falls further.
// Each configuration runs in rounds, smtp-source sending half its messages before the engine's job and half after it;
// each round goes to stderr and the medians to stdout, as either rate alone swings widely on a shared machine; a
// comparison runs in 3 rounds at least. Beside each rate stands the CPU time per message of the sender and of
// smtp-sink while it served that sender: the sink runs on one thread, so where it is the bottleneck a sender whose
// messages cost it more is slower for that alone. Like a server on another machine, the sink has one of the CPUs the
// benchmark may use to itself. On a busy machine the rates' ratio weighs the CPU share the engine's many threads win
// against smtp-source's one process more than the cost of sending, so the CPU time per message is judged beside it.
// Each line is judged against the goals: with 8 or more workers, at least 0.9 of smtp-source's rate and a CPU time
// per message at most 1/0.9 of smtp-source's; with more than 8 workers, a CPU time per message at most 1.05 times the
// engine's own with 8 (when 8 is among the counts: the counts take turns within each round); a build of at most 5 CPU
// seconds for up to 1,000,000 recipients (CPU time, which the machine's load does not stretch); and a peak of at most
// 1.5 times the report file for a list of 1,000,000 (below that, the process's own few tens of megabytes weigh in: at
// 100,000 the peak is about twice the report's 30 MB).
// With -d, both senders reach the sink through bench/delay_relay, which holds every chunk that many milliseconds each
// way: the round trips of a real network, which the sink on loopback lacks. There the engine, which groups its
// commands where the server allows, is held to at least 1.5 times smtp-source's rate with 8 or more workers; a delay
// of 0 is the sink reached directly.
//   engine_bench [recipients...] [-w workers...] [-b body bytes...] [-d one-way delay ms...] [-r rounds]
//                [--build-only | --engine-only]
//   default: 10000 100000 -w 1 8 64 -b 1024 -d 0 -r 3; recipients up to 1,000,000
// --build-only stops each job once its report is built: the build's time, CPU time and peak memory without the
// sending (minutes instead of most of an hour at a million), judged by the build's and the peak's limits only.
// --engine-only sends without smtp-source, in as many rounds as asked: the engine's own figures for another
// benchmark to compare with, judged by the build's and the peak's limits only.
// A run is judged only when its report was built and, unless --build-only, its job finished and smtp-sink received
// each of its messages (smtp-sink counts them): a line with a run that was not says why, and the exit code is 1.
// With ENGINE_BENCH_PROGRESS set, the messages sent so far are printed to stderr every second. ENGINE_BENCH_DIR
// names the folder that holds the data folder (default /tmp); ENGINE_BENCH_SINK_OPTIONS gives smtp-sink more options
// (e.g. "-f RCPT": a sink that refuses every recipient, whose runs are then not judged).
#include "bench/cpu_seconds.h"
#include "bench/sending_job.h"
#include "bench/smtp_sink.h"
#include "platform/memory_window.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/store/job_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMaxRecipients = 1000000;
constexpr double kMinRatio = 0.9;
constexpr double kMaxCpuRatio = 1 / kMinRatio;
constexpr int kMinComparedRounds = 3;
constexpr double kMinDelayedRatio = 1.5;  // through the relay, with a delay of 10 ms or more each way
constexpr int kDelayJudgedFrom = 10;
constexpr double kMaxBuildSeconds = 5;
constexpr double kMaxPeakPerReport = 1.5;
constexpr int kPeakJudgedFrom = 1000000;
constexpr int kMaxSourceMessages = 100000;
// More workers may not cost the engine more CPU time per message than this share above its cost with the base count:
// a worker's cost should not grow with the number of its fellows.
constexpr int kScalingBase = 8;
constexpr double kMaxScaling = 1.05;

// The peak resident memory since the last reset, and the reset.
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The context switches of every thread of this process so far: each wait for a lock, a reply or a time-out that
// put a thread to sleep, and each preemption; and the preemptions alone.
struct Switches {
  long all = 0, forced = 0;
};
Switches ContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {usage.ru_nvcsw + usage.ru_nivcsw, usage.ru_nivcsw};
}

// The system CPU seconds of this process so far: the kernel's work on its behalf.
double SystemSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

// The machine's load over the last minute.
double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}


struct EngineRun {
  double rate = -1;           // messages per second, from StartJob to the job's end
  double send_rate = -1;      // the same from the report's end to the job's end
  double report_seconds = 0;  // until the report was built
  double report_cpu = 0;      // CPU seconds of the process until then: the build's own, whatever the machine's load
  double cpu_per_message = 0; // CPU seconds of the whole process (the waiting main thread included) per message
  double switches_per_message = 0;  // the process's context switches, voluntary and not, per message
  double forced_per_message = 0;    // of those, the preemptions
  double system_per_message = 0;    // the kernel's share of cpu_per_message
  long peak_kib = 0;
  long report_kib = 0;
  std::string failure;  // why the run is not judged; empty when it is
};

EngineRun RunJob(int job_no, int recipients, bool build_only, platform::WindowHandle window,
               platform::WindowHandle edit) {
  EngineRun run;
  torvane::SendEngineTable& table = torvane::EngineTable();
  platform::memory_window::TakeMessages(window);
  ResetPeak();
  const double cpu_before = bench::CpuSeconds(RUSAGE_SELF);
  const Switches switches_before = ContextSwitches();
  const double system_before = SystemSeconds();
  Clock::time_point start = Clock::now();
  if (torvane::StartEngine(window, edit) != 1 || torvane::StartJob(job_no) != 1) {
    run.failure = "the job did not start";
    return run;
  }
  // The window's messages are taken as they come, so that a million of them do not pile up in this process. A tick
  // of 20 ms keeps this thread's own CPU time, which counts as the engine's, small beside the sending it measures.
  constexpr auto kTick = std::chrono::milliseconds(20);
  constexpr int kTicksPerSecond = 1000 / kTick.count();
  bool built = false;
  size_t messages = 0;
  int ticks = 0;
  for (;;) {
    std::this_thread::sleep_for(kTick);
    for (const auto& message : platform::memory_window::TakeMessages(window)) {
      ++messages;
      if (!built && message.message == torvane::WM_JOB_REPORT_BUILT) {
        built = true;
        run.report_seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.report_cpu = bench::CpuSeconds(RUSAGE_SELF) - cpu_before;
      }
    }
    if (built && build_only) {
      torvane::StopJob(table, job_no);
      break;
    }
    if (std::getenv("ENGINE_BENCH_PROGRESS") && ++ticks % kTicksPerSecond == 0) {
      std::fprintf(stderr, "%6.1f s: %zu messages\n", std::chrono::duration<double>(Clock::now() - start).count(),
                   messages);
    }
    std::lock_guard guard(table.lock);
    if (!torvane::FindRunningJob(table, job_no)) break;
  }
  // The job is done once its last thread has written its files: the next round's folder replaces them.
  while (torvane::JobLiveThreads(job_no) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    platform::memory_window::TakeMessages(window);
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.cpu_per_message = (bench::CpuSeconds(RUSAGE_SELF) - cpu_before) / recipients;
  const Switches switches = ContextSwitches();
  run.switches_per_message = static_cast<double>(switches.all - switches_before.all) / recipients;
  run.forced_per_message = static_cast<double>(switches.forced - switches_before.forced) / recipients;
  run.system_per_message = (SystemSeconds() - system_before) / recipients;
  run.peak_kib = PeakKiB();
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  // Without the build's message the build's figures are nothing measured.
  if (!built) run.failure = "the report was never built";
  if (build_only) {
    run.rate = run.send_rate = built ? 0 : -1;
  } else if (job.Status == torvane::kJobFinished) {
    run.rate = recipients / seconds;
    run.send_rate = recipients / (seconds - run.report_seconds);
  } else if (run.failure.empty()) {
    run.failure = "the job ended with status " + std::to_string(job.Status);
  }
  std::error_code error;
  run.report_kib = static_cast<long>(std::filesystem::file_size(torvane::JobFilePath(job_no, ".rpt"), error) / 1024);
  if (error && run.failure.empty()) run.failure = "the job left no report file";
  return run;
}

// The medians' inputs of one worker count, gathered over the rounds.
struct Figures {
  std::vector<double> ours, theirs, report_seconds, report_cpu, sending, our_cpu, their_cpu, our_sink_cpu,
      their_sink_cpu;
  long peak_kib = 0, report_kib = 0;
  std::string failure;  // the first round's that was not judged
};

// The middle value, or the mean of the two middle ones; 0 for none.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes, workers, bodies, rounds, delays;
  std::vector<int>* into = &sizes;
  bool build_only = false, engine_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--build-only") {
      build_only = true;
    } else if (arg == "--engine-only") {
      engine_only = true;
    } else if (arg == "-w") {
      into = &workers;
    } else if (arg == "-b") {
      into = &bodies;
    } else if (arg == "-r") {
      into = &rounds;
    } else if (arg == "-d") {
      into = &delays;
    } else {
      into->push_back(std::atoi(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {10000, 100000};
  if (workers.empty()) workers = {1, 8, 64};
  if (bodies.empty()) bodies = {1024};
  if (delays.empty()) delays = {0};
  const bool compared = !build_only && !engine_only;
  const int round_count = std::max(rounds.empty() ? kMinComparedRounds : rounds.front(),
                                   compared ? kMinComparedRounds : 1);
  for (int size : sizes) {
    if (size < 1 || size > kMaxRecipients) {
      std::fprintf(stderr, "recipients: 1 to %d\n", kMaxRecipients);
      return 2;
    }
  }
  for (int body : bodies) {
    if (body < 64) {
      std::fprintf(stderr, "body bytes: at least 64\n");
      return 2;
    }
  }
  for (int delay : delays) {
    if (delay < 0 || delay > 1000) {
      std::fprintf(stderr, "delay: 0 to 1000 ms\n");
      return 2;
    }
  }

  const char* sink_options = std::getenv("ENGINE_BENCH_SINK_OPTIONS");
  bench::SmtpSink sink(sink_options ? sink_options : "");
  if (!sink.port()) {
    std::fprintf(stderr, "smtp-sink did not start\n");
    return 1;
  }
  platform::WindowHandle window = platform::memory_window::Create();
  platform::WindowHandle edit = platform::memory_window::Create();
  const char* base = std::getenv("ENGINE_BENCH_DIR");
  const std::string folder = std::string(base ? base : "/tmp") + "/engine-bench-" + std::to_string(getpid());

  std::printf("jobs of text messages to smtp-sink on 127.0.0.1:%d, %d round(s), medians\n", sink.port(), round_count);
  std::printf("limits: with 8 or more workers ratio >= %.2f (>= %.2f through a delay of %d ms or more each way) and "
              "CPU per message <= %.2f x smtp-source's; with more than %d workers the engine's CPU per message <= "
              "%.2f x its own with %d (e/8w, when %d is among the counts); report built in <= %.0f CPU s; peak <= "
              "%.1f x report file from %d recipients\n",
              kMinRatio, kMinDelayedRatio, kDelayJudgedFrom, kMaxCpuRatio, kScalingBase, kMaxScaling, kScalingBase,
              kScalingBase, kMaxBuildSeconds, kMaxPeakPerReport, kPeakJudgedFrom);
  // One word a heading, so that a script can read a figure by its name.
  std::printf("%6s %10s %7s %6s %9s %13s %6s %8s %9s %9s %10s %10s %9s %9s %10s %11s %6s %7s %6s %5s  %s\n", "delay",
              "recipients", "workers", "body", "engine/s", "smtp-source/s", "ratio", "build_s", "build_cpu",
              "sending/s", "engine_us", "source_us", "sink_us/e", "sink_us/s", "peak_KiB", "report_KiB", "peak/r",
              "cpu_e/s", "e/8w", "load", "verdict");
  bool ok = true, within = true;
  for (int delay : delays) {
    std::unique_ptr<bench::DelayRelay> relay;
    if (delay > 0) {
      relay = std::make_unique<bench::DelayRelay>(sink.port(), delay);
      if (!relay->port()) {
        std::fprintf(stderr, "delay_relay did not start\n");
        return 1;
      }
    }
    const int port = relay ? relay->port() : sink.port();
    const double min_ratio = delay >= kDelayJudgedFrom ? kMinDelayedRatio : kMinRatio;
    for (int body : bodies) {
      for (int size : sizes) {
        // The worker counts take turns within each round, so that a machine whose load drifts weighs on each alike.
        std::map<int, Figures> figures;
        for (int round = 0; round < round_count; ++round) {
          for (int count : workers) {
            Figures& f = figures[count];
            const int job_no = bench::MakeJob(folder, {"127.0.0.1", port, false}, size, count, body);
            // smtp-source at the same concurrency. Its cost per message does not grow with the count, so a smaller one
            // keeps the single-session run and the million's short. It sends half its messages just before the job and
            // half just after, so that a machine whose speed drifts during a long job weighs on both rates alike.
            // smtp-sink is the only other child and is waited for only at the end, so the children's CPU time grows by
            // smtp-source's alone.
            const int source_messages = std::min(size, count == 1 ? 10000 : kMaxSourceMessages);
            double source_seconds = 0, source_cpu = 0, source_sink_cpu = 0, source_softirq = 0;
            auto run_source = [&](int messages) {
              if (!compared || messages == 0) return;
              const double source_cpu_before = bench::CpuSeconds(RUSAGE_CHILDREN);
              const double sink_cpu_before = sink.CpuSeconds();
              const double softirq_before = sink.SoftirqSeconds();
              const double part_rate = bench::SmtpSourceRate(port, messages, count, body);
              source_seconds = part_rate > 0 && source_seconds >= 0 ? source_seconds + messages / part_rate : -1;
              source_cpu += bench::CpuSeconds(RUSAGE_CHILDREN) - source_cpu_before;
              source_sink_cpu += sink.CpuSeconds() - sink_cpu_before;
              source_softirq += sink.SoftirqSeconds() - softirq_before;
            };
            run_source(source_messages / 2);
            const double sink_cpu_before = sink.CpuSeconds();
            const double softirq_before = sink.SoftirqSeconds();
            const double reader_cpu_before = sink.SoftirqReaderCpuSeconds();
            const long received_before = sink.Messages();
            EngineRun run = RunJob(job_no, size, build_only, window, edit);
            // A job counts only when the sink got each of its messages: one whose recipients all failed ends as
            // fast as any.
            if (run.failure.empty() && !build_only) {
              const long received_after = sink.Messages(received_before + size, 5000);
              const long received = received_after - received_before;
              if (received_before < 0 || received_after < 0) {
                run.failure = "the sink's count of messages is unknown";
              } else if (received != size) {
                run.failure = "the sink received " + std::to_string(received) + " messages of the job's " +
                              std::to_string(size);
              }
            }
            const double our_softirq = sink.SoftirqSeconds() - softirq_before;
            // The softirq timing's reader is a thread of this process: its CPU time is not the engine's.
            run.cpu_per_message -= (sink.SoftirqReaderCpuSeconds() - reader_cpu_before) / size;
            f.our_sink_cpu.push_back((sink.CpuSeconds() - sink_cpu_before) / size);
            run_source(source_messages - source_messages / 2);
            const double rate = source_seconds > 0 ? source_messages / source_seconds : 0;
            if (compared && rate <= 0 && run.failure.empty()) run.failure = "smtp-source failed";
            f.their_cpu.push_back(compared ? source_cpu / source_messages : 0);
            f.their_sink_cpu.push_back(compared ? source_sink_cpu / source_messages : 0);
            // The share of the sink's time spent in softirqs: where it wakes each sender's waiting threads.
            const bool softirq_known = softirq_before >= 0 && sink.SoftirqSeconds() >= 0;
            auto softirq_share = [softirq_known](double softirq, double sink_seconds) {
              if (!softirq_known || sink_seconds <= 0) return std::string("softirq unknown");
              char text[32];
              std::snprintf(text, sizeof text, "%.0f%% softirq", std::min(100.0, 100 * softirq / sink_seconds));
              return std::string(text);
            };
            std::fprintf(stderr,
                         "round %d, %d workers: engine %.0f/s (%.0f us, %.0f of them system, %.1f switches, %.2f "
                         "forced, sink %.0f us, %s), smtp-source %.0f/s (%.0f us, sink %.0f us, %s), load %.1f%s%s\n",
                         round + 1, count, run.rate, run.cpu_per_message * 1e6, run.system_per_message * 1e6,
                         run.switches_per_message, run.forced_per_message,
                         f.our_sink_cpu.back() * 1e6, softirq_share(our_softirq, f.our_sink_cpu.back() * size).c_str(),
                         rate, f.their_cpu.back() * 1e6, f.their_sink_cpu.back() * 1e6,
                         softirq_share(source_softirq, source_sink_cpu).c_str(), LoadAverage(),
                         run.failure.empty() ? "" : "; NOT JUDGED: ", run.failure.c_str());
            ok = ok && run.failure.empty();
            if (!run.failure.empty() && f.failure.empty()) {
              f.failure = "round " + std::to_string(round + 1) + ": " + run.failure;
            }
            f.ours.push_back(run.rate);
            f.theirs.push_back(rate);
            f.report_seconds.push_back(run.report_seconds);
            f.report_cpu.push_back(run.report_cpu);
            f.sending.push_back(run.send_rate);
            f.our_cpu.push_back(run.cpu_per_message);
            if (round == 0) f.peak_kib = run.peak_kib;  // later rounds start with the heap earlier ones left
            f.report_kib = run.report_kib;
          }
        }
        const auto base = figures.find(kScalingBase);
        for (int count : workers) {
          const Figures& f = figures[count];
          const double ratio = Median(f.theirs) > 0 ? Median(f.ours) / Median(f.theirs) : 0;
          const double cpu_ratio = Median(f.their_cpu) > 0 ? Median(f.our_cpu) / Median(f.their_cpu) : 0;
          // The engine's CPU time per message beside its own with the base count of workers, in the same rounds.
          const bool scaled = !build_only && count > kScalingBase && base != figures.end();
          const double scaling = scaled && Median(base->second.our_cpu) > 0
                                     ? Median(f.our_cpu) / Median(base->second.our_cpu)
                                     : 0;
          const double peak_ratio =
              f.report_kib > 0 ? static_cast<double>(f.peak_kib) / static_cast<double>(f.report_kib) : 0;
          char verdict[320] = "";
          auto over = [&verdict](const char* format, double value, double limit) {
            const size_t used = std::strlen(verdict);
            std::snprintf(verdict + used, sizeof verdict - used, format, value, limit);
          };
          if (compared && count >= 8 && ratio < min_ratio) over(" ratio %.2f < %.2f;", ratio, min_ratio);
          if (compared && count >= 8 && cpu_ratio > kMaxCpuRatio) {
            over(" CPU per message %.2f x > %.2f x smtp-source's;", cpu_ratio, kMaxCpuRatio);
          }
          if (scaled && scaling > kMaxScaling) {
            over(" CPU per message %.2f x > %.2f x the engine's with 8 workers;", scaling, kMaxScaling);
          }
          if (Median(f.report_cpu) > kMaxBuildSeconds) {
            over(" build %.2f CPU s > %.0f s;", Median(f.report_cpu), kMaxBuildSeconds);
          }
          if (size >= kPeakJudgedFrom && peak_ratio > kMaxPeakPerReport) {
            over(" peak %.2f x > %.1f x the report file;", peak_ratio, kMaxPeakPerReport);
          }
          // A line with a round that failed has no figures to judge: it says why instead.
          if (!f.failure.empty()) std::snprintf(verdict, sizeof verdict, " %s", f.failure.c_str());
          within = within && (verdict[0] == 0 || !f.failure.empty());
          char scaling_text[16] = "-";
          if (scaled) std::snprintf(scaling_text, sizeof scaling_text, "%.2f", scaling);
          std::printf("%6d %10d %7d %6d %9.0f %13.0f %6.2f %8.2f %9.2f %9.0f %10.0f %10.0f %9.0f %9.0f %10ld %11ld "
                      "%6.2f %7.2f %6s %5.1f  %s%s\n",
                      delay, size, count, body, Median(f.ours), Median(f.theirs), ratio, Median(f.report_seconds),
                      Median(f.report_cpu), Median(f.sending), Median(f.our_cpu) * 1e6, Median(f.their_cpu) * 1e6,
                      Median(f.our_sink_cpu) * 1e6, Median(f.their_sink_cpu) * 1e6, f.peak_kib, f.report_kib,
                      peak_ratio, cpu_ratio, scaling_text, LoadAverage(),
                      !f.failure.empty() ? "RUN FAILED:" : verdict[0] ? "LIMIT EXCEEDED:" : "within limits", verdict);
          std::fflush(stdout);
        }
      }
    }
  }
  std::printf("%s\n", !ok ? "a run failed" : within ? "every line within its limits" : "SOME LIMITS EXCEEDED");
  torvane::StopEngine();
  std::filesystem::remove_all(folder);
  return ok && within ? 0 : 1;
}
