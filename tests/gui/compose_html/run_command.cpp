/*
 * Runs a command through the shell and collects what it writes to standard output until it ends.
 */
#include "tests/gui/compose_html/compose_fixture.h"

#include <sys/wait.h>

#include <cstdio>

namespace compose_test {

std::string RunCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int result = ::pclose(pipe);
  // A command ended by a signal has no exit code and gives -1.
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

}  // namespace compose_test
