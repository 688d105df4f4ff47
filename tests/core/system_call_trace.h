// The system calls this process makes while a trace runs, as the kernel sees them: strace attached to every thread of
// the test program (threads started meanwhile too), for tests of the order of writes, flushes and renames. Linux only.
#pragma once

#include "tests/support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test {

struct SystemCall {
  std::string name;                // as strace names it: "fsync", "renameat2", ...
  std::vector<std::string> paths;  // the files it names or whose descriptors it takes, in argument order
};

class SystemCallTrace {
 public:
  // Traces the calls of strace's list ("write,fsync,rename"); started() tells whether strace is attached.
  explicit SystemCallTrace(const std::string& calls) {
    const std::string pid = std::to_string(::getpid());
    // -y names each descriptor's file, -z leaves out failed calls, -s 0 leaves out the bytes written.
    std::vector<std::string> args = {"strace", "-f", "-qq", "-y", "-z", "-s", "0", "-e", "trace=" + calls,
                                     "-o",     output_, "-p", pid};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&strace_, "strace", nullptr, nullptr, argv.data(), environ) != 0) strace_ = -1;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (strace_ > 0 && !AllThreadsTraced()) {
      if (std::chrono::steady_clock::now() > give_up) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    started_ = strace_ > 0;
  }
  ~SystemCallTrace() { Stop(); }
  SystemCallTrace(const SystemCallTrace&) = delete;
  SystemCallTrace& operator=(const SystemCallTrace&) = delete;

  bool started() const { return started_; }

  // Detaches strace and returns the calls traced, in the order the kernel saw them begin.
  std::vector<SystemCall> Stop() {
    if (strace_ > 0) {
      ::kill(strace_, SIGINT);
      int status = 0;
      ::waitpid(strace_, &status, 0);
      strace_ = -1;
    }
    std::vector<SystemCall> calls;
    if (!std::filesystem::exists(output_)) return calls;
    const std::string text = ReadFile(output_);
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
      end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (SystemCall call; Parse(std::string_view(text).substr(start, end - start), call)) calls.push_back(call);
    }
    return calls;
  }

 private:
  // Every thread of this process has a tracer.
  static bool AllThreadsTraced() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      const std::string status = ReadFile((task.path() / "status").string());
      const size_t at = status.find("TracerPid:");
      if (at == std::string::npos || std::stoi(status.substr(at + 10)) == 0) return false;
    }
    return true;
  }

  // "PID name(args) = result": the name, and the paths among its "string" and descriptor</path> arguments.
  static bool Parse(std::string_view line, SystemCall& call) {
    const size_t name_at = line.find_first_not_of("0123456789 ");
    const size_t open = line.find('(', name_at);
    if (name_at == std::string_view::npos || open == std::string_view::npos) return false;
    call.name = line.substr(name_at, open - name_at);
    if (call.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) return false;
    for (size_t i = open + 1; i < line.size(); ++i) {
      const char quote = line[i] == '"' ? '"' : line[i] == '<' ? '>' : 0;
      if (!quote) continue;
      const size_t close = line.find(quote, i + 1);
      if (close == std::string_view::npos) break;
      if (line[i + 1] == '/') call.paths.emplace_back(line.substr(i + 1, close - i - 1));
      i = close;
    }
    return true;
  }

  TempDir dir_{"system_calls"};
  std::string output_ = dir_ / "trace";
  pid_t strace_ = -1;
  bool started_ = false;
};

}  // namespace test
