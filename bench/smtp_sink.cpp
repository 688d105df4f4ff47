#include "bench/smtp_sink.h"

#include "tests/support/process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {
namespace {

// The program with its output thrown away: smtp-source reports every session. With a cpu given, it runs on that one.
pid_t Spawn(std::vector<std::string> argv, const cpu_set_t* cpu = nullptr) {
  std::fflush(stdout);  // or the child would write our buffered lines again
  pid_t pid = fork();
  if (pid == 0) {
    if (cpu) sched_setaffinity(0, sizeof *cpu, cpu);
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

}  // namespace

SmtpSink::SmtpSink() {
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
  std::vector<std::string> argv{"/usr/sbin/smtp-sink"};
  if (geteuid() == 0) argv.insert(argv.end(), {"-u", "nobody"});
  argv.insert(argv.end(), {"127.0.0.1:" + std::to_string(port), "1000"});
  pid_ = Spawn(argv, own_cpu ? &sink_cpu : nullptr);
  if (pid_ > 0 && test::WaitForPort("127.0.0.1", port, 5000)) port_ = port;
  if (port_) softirq_ = std::make_unique<SoftirqTime>(pid_);
}

SmtpSink::~SmtpSink() {
  softirq_.reset();
  if (affinity_changed_) sched_setaffinity(0, sizeof senders_before_, &senders_before_);
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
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
