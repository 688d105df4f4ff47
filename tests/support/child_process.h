// The test program started again as a child of itself to run one named step: for tests that kill a process in the
// middle of its writes, or that need a fresh process which never held what this one holds. The step is a function the
// test file registers; child_main.cpp runs it when the program is started for it, the tests otherwise. The child tells
// its progress on a pipe the parent reads. child_process_posix.cpp and child_process_win32.cpp start and kill it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A step gets the arguments the parent gave; what it returns is the child's exit code (0 to 255).
using StepFunction = int (*)(const std::vector<std::string>& args);

// Registers a step under its name while the program starts: `const test::ChildStep kWriter("writer", &Writer);`.
struct ChildStep {
  ChildStep(const char* name, StepFunction run);
};

// In a child: sends size bytes to the parent at once (callers on several threads never mix their bytes); false when
// the parent stopped reading or this is no child.
bool TellParent(const void* data, std::size_t size);

// A step running in a child process, killed when this goes if it still runs.
class Child {
 public:
  Child(const std::string& step, const std::vector<std::string>& args);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // False when the child could not be started.
  bool started() const { return process_ != -1; }
  // Reads exactly size bytes the child told; false when it ended before telling them all.
  bool Read(void* data, std::size_t size);
  // Ends the child at once, as a crash or a power cut would (SIGKILL, TerminateProcess: nothing of it runs on), and
  // waits for it; true when it was running until then.
  bool Kill();
  // Waits for the child's end: its exit code, or -1 when it was killed or crashed.
  int Wait();

 private:
  // Up to size bytes from the pipe: the count, 0 at its end, -1 on an error.
  std::int64_t ReadSome(void* buffer, std::size_t size);

  std::intptr_t process_ = -1;   // a pid or a process HANDLE; -1 for none
  std::intptr_t progress_ = -1;  // the pipe's reading end, a descriptor or a HANDLE
  std::string told_;             // read from the pipe, not yet taken
  bool ended_ = false;
  int code_ = -1;
};

// Runs the step in a child to its end: its exit code, or -1 when it could not start, crashed or was killed.
int RunChild(const std::string& step, const std::vector<std::string>& args);

// Runs the step in one child for each list of arguments, at_once of them at a time: the exit code of each, in order.
std::vector<int> RunChildren(const std::string& step, const std::vector<std::vector<std::string>>& args,
                             std::size_t at_once = 4);

// Runs the step once for each list of arguments, several runs in turn in one child and at_once children at a time:
// the exit code of each run, in order, or -1 for a run whose child crashed or could not start before it. For sweeps
// of many cases that share nothing a process holds (each on files of its own), where a process per case would only
// cost its start. The step must tell the parent nothing: its runs' codes go on the pipe.
std::vector<int> RunInTurn(const std::string& step, const std::vector<std::vector<std::string>>& args,
                           std::size_t at_once = 4);

// The main of a test program with steps: the step named on the command line, or else the tests.
int ChildMain(int argc, char** argv);

}  // namespace test
