/*
 * Starts Unix programs by handing their arguments to the bridge script, and runs shell commands by
 * reading the bridge's socket until it closes. RunUnixShell asks for the status, so the exit code
 * arrives as text behind the output.
 */
#include "tests/velnor/unix_tool_win32.h"

#include "tests/support/unix_program_win32.h"

#include <winsock2.h>

#include <cstdlib>

namespace test {

int StartUnixProgram(const std::vector<std::string>& argv, bool status) {
  std::vector<std::string> args;
  if (status) args.push_back("--status");
  args.insert(args.end(), argv.begin(), argv.end());
  return StartLinkedUnixProgram("tests/velnor/unix_bridge.py", args);
}

int RunUnixShell(const std::string& command) {
  const int link = StartUnixProgram({"/bin/sh", "-c", command}, true);
  if (link < 0) return -1;
  // A command that hangs ends the wait after two minutes, as one that failed.
  const DWORD limit_ms = 120000;
  setsockopt(static_cast<SOCKET>(link), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit_ms),
             sizeof limit_ms);
  std::string output;
  char buffer[4096];
  for (int n; (n = recv(static_cast<SOCKET>(link), buffer, sizeof buffer, 0)) > 0;)
    output.append(buffer, static_cast<size_t>(n));
  closesocket(static_cast<SOCKET>(link));
  // The command may print "exit " itself, so the last match counts: from "exit 3" atoi reads 3.
  const size_t last = output.rfind("exit ");
  return last == std::string::npos ? -1 : std::atoi(output.c_str() + last + 5);
}

}  // namespace test
