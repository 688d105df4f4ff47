// A child process for test peers (servers from Debian packages, scripts): started with its standard output on a
// pipe, stopped with SIGTERM (then SIGKILL) when the object goes. The PE tests under Wine start the same Unix programs
// (process_win32.cpp: no pid, Stop answers 0 once the program ended, and Shell is not there; RunProgram starts
// the build's own PE programs).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

class Process {
 public:
  // argv[0] is the program's path. Standard error goes to stderr_file when given, else is inherited.
  explicit Process(std::vector<std::string> argv, const std::string& stderr_file = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  // The next line of the child's standard output without its line end; "" on end of file or after timeout_ms.
  std::string ReadLine(int timeout_ms = 10000);
  // Sends SIGTERM, waits up to timeout_ms, then SIGKILL. Returns the exit status as waitpid gives it.
  int Stop(int timeout_ms = 5000);
  bool Running();
  // Whether a whole line of output is still to be read (output can outlast the program).
  bool LineLeft() const { return pending_.find('\n') != std::string::npos; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  bool exited_ = false;
  int status_ = 0;
};

// A free TCP port on 127.0.0.1 (bound, read, closed; the caller uses it at once).
int FreePort();
// True when a TCP connection to host:port succeeds within timeout_ms (retried).
bool WaitForPort(const std::string& host, int port, int timeout_ms = 10000);
// Path of the source tree (tests run from the build folder).
std::string SourceDir();
// A path of this program's as the peers' programs see it: the same on Linux; under Wine the Unix path it maps to ("" when
// it maps to none).
std::string PeerPath(const std::string& path);
// Runs a shell command; returns its exit code.
int Shell(const std::string& command);
// Runs a program of this build (argv[0]: its path) to its end, its standard output and error into output_file: its exit
// code, or -1 when it could not start or did not exit by itself.
int RunProgram(const std::vector<std::string>& argv, const std::string& output_file);

}  // namespace test
