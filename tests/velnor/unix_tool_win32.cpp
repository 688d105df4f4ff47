#include "tests/velnor/unix_tool_win32.h"

#include "platform/winsock_win32.h"
#include "tests/support/command_line_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdlib>

namespace test {
namespace {

std::string SourceFolder() {
  const char* dir = std::getenv("TORVANE_SOURCE_DIR");
  return dir ? dir : ".";
}

}  // namespace

int StartUnixProgram(const std::vector<std::string>& argv, bool status) {
  if (!platform::StartWinsock()) return -1;
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof a;
  if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    closesocket(listener);
    return -1;
  }
  std::vector<std::string> bridge{"/usr/bin/python3", SourceFolder() + "/tests/velnor/unix_bridge.py",
                                  std::to_string(ntohs(a.sin_port))};
  if (status) bridge.push_back("--status");
  bridge.insert(bridge.end(), argv.begin(), argv.end());
  std::wstring command = CommandLine(bridge);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const bool ran =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
  // For a Unix program Wine hands back no process handle, and a thread "handle" that is a stale number: closing it
  // would close whichever handle of ours now has that value (a socket of another peer, say). Close only real ones.
  if (started.hProcess) {
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
  }
  SOCKET link = INVALID_SOCKET;
  WSAPOLLFD wait{listener, POLLIN, 0};
  if (ran && WSAPoll(&wait, 1, 15000) > 0) link = accept(listener, nullptr, nullptr);
  closesocket(listener);
  return link == INVALID_SOCKET ? -1 : static_cast<int>(link);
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
  const size_t last = output.rfind("exit ");
  return last == std::string::npos ? -1 : std::atoi(output.c_str() + last + 5);
}

}  // namespace test
