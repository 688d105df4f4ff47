// A Linux program of the host (Python for the tests' servers and checks) with its standard output read line by line:
// a child process in the winelib build (host_program_posix.cpp); in the Windows build Wine starts it and
// tests/peers/unix_child.py carries its output over a loopback connection (host_program_win32.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace gui_test {

class HostProgram {
 public:
  // argv[0] is the program's host path; paths among the arguments as HostPath gives them.
  explicit HostProgram(const std::vector<std::string>& argv);
  // Ends the program when it still runs.
  ~HostProgram();
  HostProgram(const HostProgram&) = delete;
  HostProgram& operator=(const HostProgram&) = delete;
  // The next line of its output without its end; false once the output ended (in the Windows build also when nothing
  // came for 60 s).
  bool ReadLine(std::string* line);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The path (UTF-8, as the tests' files name it) as the host's programs see it.
std::string HostPath(const std::string& path);

// True while this process has a file open whose host path starts with host_path (as HostPath gives it): a host
// library's open files, e.g. the SQLite ODBC driver's, as /proc tells.
bool OpenHere(const std::string& host_path);

}  // namespace gui_test
