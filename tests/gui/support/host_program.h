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
  bool started() const;
  // The next line of its output without its end; false once the output ended (or nothing came for 60 s).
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

// Whether the command line starts this test program as the start-with-Windows setting must: under Wine ("wine" and
// the program's .exe.so, perhaps after its prefix) in the winelib build; the program's own file, quoted, on Windows.
bool StartsThisProgram(const std::string& command);

// Points the start-with-Windows setting at a place of the test's own for the object's life: the XDG autostart folder
// under the folder given (winelib), the user's Run key of the test prefix (Windows, its value put back after).
class AutostartPlace {
 public:
  explicit AutostartPlace(const std::string& folder);
  ~AutostartPlace();
  AutostartPlace(const AutostartPlace&) = delete;
  AutostartPlace& operator=(const AutostartPlace&) = delete;
  // Makes writing the entry fail until Unblock: a file where the autostart folder goes, or the Run key denying
  // writes. False when that could not be done.
  bool Block();
  void Unblock();

 private:
  std::string folder_;
};

}  // namespace gui_test
