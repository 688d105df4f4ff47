#include "bench/smtp_sink.h"

#include "tests/support/process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {
namespace {

// The program with its output thrown away (smtp-source reports every session), or written to output when that is a
// file. With a cpu given, it runs on that one.
pid_t Spawn(std::vector<std::string> argv, const cpu_set_t* cpu = nullptr, int output = -1) {
  std::fflush(stdout);  // or the child would write our buffered lines again
  pid_t pid = fork();
  if (pid == 0) {
    if (cpu) sched_setaffinity(0, sizeof *cpu, cpu);
    if (output >= 0) {
      dup2(output, STDOUT_FILENO);
    } else {
      std::freopen("/dev/null", "w", stdout);
    }
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

}  // namespace

SmtpSink::SmtpSink(const std::string& options) {
  // The sink stands for a server on another machine: it gets the first of our CPUs to itself and the senders the
  // rest, so that a sender busy on more threads does not slow the server down by taking its CPU.
  cpu_set_t sink_cpu;
  CPU_ZERO(&sink_cpu);
  const bool own_cpu = sched_getaffinity(0, sizeof senders_before_, &senders_before_) == 0 &&
                       CPU_COUNT(&senders_before_) >= 2;
  if (own_cpu) {
    cpu_set_t senders = senders_before_;
    int first = 0;
    while (!CPU_ISSET(first, &senders)) ++first;
    CPU_SET(first, &sink_cpu);
    CPU_CLR(first, &senders);
    affinity_changed_ = sched_setaffinity(0, sizeof senders, &senders) == 0;
  }
  const int port = test::FreePort();
  std::vector<std::string> argv{"/usr/sbin/smtp-sink", "-c"};
  if (geteuid() == 0) argv.insert(argv.end(), {"-u", "nobody"});
  std::istringstream more(options);
  for (std::string option; more >> option;) argv.push_back(option);
  argv.insert(argv.end(), {"127.0.0.1:" + std::to_string(port), "1000"});
  // The counts go to a file of their own, appended; each read frees what lies before the last count (a million
  // messages write some 70 MB of them).
  char counts[] = "/tmp/smtp-sink-counts-XXXXXX";
  counts_ = mkstemp(counts);
  if (counts_ >= 0) {
    unlink(counts);
    fcntl(counts_, F_SETFL, O_APPEND);
    messages_ = 0;
  }
  pid_ = Spawn(argv, own_cpu ? &sink_cpu : nullptr, counts_);
  if (pid_ > 0 && test::WaitForPort("127.0.0.1", port, 5000)) port_ = port;
  if (port_) softirq_ = std::make_unique<SoftirqTime>(pid_);
}

SmtpSink::~SmtpSink() {
  softirq_.reset();
  if (affinity_changed_) sched_setaffinity(0, sizeof senders_before_, &senders_before_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (counts_ >= 0) close(counts_);
}

long SmtpSink::Messages(long at_least, int wait_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    // Each count is "sess=N quit=N mesg=N\r", written whole: the last whole one holds the total.
    char tail[256];
    const off_t size = counts_ >= 0 ? lseek(counts_, 0, SEEK_END) : -1;
    const off_t from = std::max<off_t>(0, size - static_cast<off_t>(sizeof tail));
    const ssize_t got = size > 0 ? pread(counts_, tail, static_cast<size_t>(size - from), from) : 0;
    const std::string text(tail, static_cast<size_t>(std::max<ssize_t>(got, 0)));
    const size_t end = text.rfind('\r');
    const size_t mesg = end == std::string::npos ? std::string::npos : text.rfind("mesg=", end);
    if (mesg != std::string::npos) {
      messages_ = std::atol(text.c_str() + mesg + 5);
      // A hole, not a shorter file: the sink goes on appending meanwhile, and nothing it writes is lost.
      fallocate(counts_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, from);
    }
    if (messages_ < 0 || messages_ >= at_least || std::chrono::steady_clock::now() >= until) return messages_;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

double SmtpSink::CpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command's name, which is in parentheses and may hold blanks: utime and stime are the 12th
  // and 13th of them.
  const size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 1));
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i >= 12) ticks += std::atof(field.c_str());
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double SmtpSink::SoftirqSeconds() const { return softirq_ ? softirq_->Seconds() : -1; }

DelayRelay::DelayRelay(int target_port, int delay_ms) {
  // The relay is built beside the benchmark that starts it.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string program = self.substr(0, self.rfind('/') + 1) + "delay_relay";
  const int port = test::FreePort();
  pid_ = Spawn({program, std::to_string(delay_ms), std::to_string(target_port), std::to_string(port)});
  if (pid_ > 0 && test::WaitForPort("127.0.0.1", port, 5000)) port_ = port;
}

DelayRelay::~DelayRelay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

double SmtpSourceRate(int port, int messages, int sessions, int body_size) {
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = Spawn({"/usr/sbin/smtp-source", "-s", std::to_string(sessions), "-m", std::to_string(messages), "-l",
                     std::to_string(body_size), "-f", "a@sender.test", "-t", "rcpt@example.test", "-M", "client.test",
                     "127.0.0.1:" + std::to_string(port)});
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? messages / seconds : -1;
}

}  // namespace bench
