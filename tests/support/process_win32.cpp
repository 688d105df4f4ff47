// Test peers for the PE tests under Wine: tests/peers/unix_child.py holds each Unix program (unix_program_win32.h),
// gives it the connection as its standard output, and stops it when the connection closes.
#include "tests/support/process.h"

#include "platform/wide_win32.h"
#include "tests/support/command_line_win32.h"
#include "tests/support/text.h"
#include "tests/support/unix_program_win32.h"

#include <winsock2.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace test {
namespace {

void StartWinsock() {
  // Runs once per process, even with several threads; a failed start is remembered and throws on
  // each later call.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("Winsock does not start");
}

// Gives a listening or a connected socket that the caller closes, or INVALID_SOCKET. The host is a
// dotted IPv4 address, as inet_pton looks up no names; port 0 when listening lets the system
// choose one, which LocalPort tells.
SOCKET Loopback(const std::string& host, int port, bool listening) {
  StartWinsock();
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<u_short>(port));
  inet_pton(AF_INET, host.c_str(), &a.sin_addr);
  const bool ok = listening ? bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(s, 1) == 0
                            : connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (ok) return s;
  closesocket(s);
  return INVALID_SOCKET;
}

int LocalPort(SOCKET s) {
  sockaddr_in a{};
  int length = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  return ntohs(a.sin_port);
}

}  // namespace

// Listens on a free loopback port, starts the script with that port as its first argument and
// waits for it to connect back. The result is the connected socket, which the caller closes, or
// -1.
int StartLinkedUnixProgram(const std::string& script, const std::vector<std::string>& args) {
  const SOCKET listener = Loopback("127.0.0.1", 0, true);
  if (listener == INVALID_SOCKET) return -1;
  std::vector<std::string> link{"/usr/bin/python3", SourceDir() + "/" + script, std::to_string(LocalPort(listener))};
  link.insert(link.end(), args.begin(), args.end());
  // Kept in a variable because CreateProcessW may write into the command line it is given.
  std::wstring command = CommandLine(link);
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
  SOCKET connection = INVALID_SOCKET;
  WSAPOLLFD wait{listener, POLLIN, 0};
  // Polled first, because accept alone would wait forever for a script that ended before it
  // connected. After 15 seconds the start counts as failed.
  if (ran && WSAPoll(&wait, 1, 15000) > 0) connection = accept(listener, nullptr, nullptr);
  closesocket(listener);
  return connection == INVALID_SOCKET ? -1 : static_cast<int>(connection);
}

Process::Process(std::vector<std::string> argv, const std::string& stderr_file) {
  // The script's own option goes before the program and its arguments: --stderr, the file, then
  // argv.
  std::vector<std::string> args;
  if (!stderr_file.empty()) args = {"--stderr", stderr_file};
  args.insert(args.end(), argv.begin(), argv.end());
  // Here out_ holds a socket, not a file descriptor, so it is read with recv and closed with
  // closesocket.
  out_ = StartLinkedUnixProgram("tests/peers/unix_child.py", args);
  if (out_ < 0) throw std::runtime_error("the peer did not start: " + argv[0]);
}

Process::~Process() {
  Stop();
  if (out_ >= 0) closesocket(static_cast<SOCKET>(out_));
}

std::string Process::ReadLine(int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Looked at before exited_, so that lines received before the connection ended are still
    // handed out one by one.
    if (std::string line; TakeLine(pending_, &line)) return line;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (exited_ || left.count() <= 0) return {};
    WSAPOLLFD p{static_cast<SOCKET>(out_), POLLIN, 0};
    if (WSAPoll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
    char buf[4096];
    const int n = recv(static_cast<SOCKET>(out_), buf, sizeof buf, 0);
    // End of the connection or an error: both count as the program's end, and Running and Stop
    // then answer without touching the socket.
    if (n <= 0) {
      exited_ = true;
      return {};
    }
    pending_.append(buf, static_cast<size_t>(n));
  }
}

// Ended once the connection reached its end; output still unread is kept for ReadLine.
bool Process::Running() {
  if (exited_ || out_ < 0) return false;
  for (;;) {
    WSAPOLLFD p{static_cast<SOCKET>(out_), POLLIN, 0};
    // A timeout of 0 only looks: nothing waiting means the connection is still open. Otherwise the
    // loop has to read all waiting output, because the end shows only behind the last byte.
    if (WSAPoll(&p, 1, 0) <= 0) return true;
    char buf[4096];
    const int n = recv(static_cast<SOCKET>(out_), buf, sizeof buf, 0);
    if (n <= 0) break;
    pending_.append(buf, static_cast<size_t>(n));
  }
  exited_ = true;
  return false;
}

// Closing our side asks unix_child.py to stop the program; its end shows as the end of the connection. The status is 0
// once it ended, -1 when it still ran after timeout_ms.
int Process::Stop(int timeout_ms) {
  if (out_ < 0 || exited_) return 0;
  // Closes the sending direction only, so that the program's last output can still arrive and
  // Running can read up to the end.
  shutdown(static_cast<SOCKET>(out_), SD_SEND);
  for (int waited = 0; waited < timeout_ms; waited += 10) {
    // Running also moves output into pending_ while this waits, which keeps a program with much to
    // write from blocking on a full connection.
    if (!Running()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

int FreePort() {
  const SOCKET s = Loopback("127.0.0.1", 0, true);
  const int port = LocalPort(s);
  // From here the port is free for the caller, but nothing reserves it.
  closesocket(s);
  return port;
}

bool WaitForPort(const std::string& host, int port, int timeout_ms) {
  for (int waited = 0; waited < timeout_ms; waited += 10) {
    // Loopback closes the socket of a failed try itself, so only a successful one is closed here.
    const SOCKET s = Loopback(host, port, false);
    if (s != INVALID_SOCKET) {
      closesocket(s);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string SourceDir() {
  const char* dir = std::getenv("TORVANE_SOURCE_DIR");
  return dir ? dir : ".";
}

std::string PeerPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  auto to_unix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  // Only Wine's kernel32 exports this function; on Windows itself the answer is "".
  if (!to_unix) return {};
  char* unix_path = to_unix(platform::WideFromUtf8(path).c_str());
  if (!unix_path) return {};
  std::string copy(unix_path);
  // Wine allocates the name on the process heap and leaves freeing it to the caller, hence the
  // copy first.
  HeapFree(GetProcessHeap(), 0, unix_path);
  return copy;
}

int RunProgram(const std::vector<std::string>& argv, const std::string& output_file) {
  // The child can write to the file only if the handle is inheritable and CreateProcessW is told
  // to pass handles on, as it is below.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const HANDLE out = CreateFileW(platform::WideFromUtf8(output_file).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return -1;
  std::wstring command = CommandLine(argv);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = startup.hStdError = out;
  PROCESS_INFORMATION started{};
  const bool ran = CreateProcessW(platform::WideFromUtf8(argv.at(0)).c_str(), command.data(), nullptr, nullptr, TRUE,
                                  0, nullptr, nullptr, &startup, &started);
  // The child has its own inherited handle by now, so this one is closed whether or not the start
  // succeeded.
  CloseHandle(out);
  if (!ran) return -1;
  CloseHandle(started.hThread);
  DWORD code = 0;
  const bool ended = WaitForSingleObject(started.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(started.hProcess, &code);
  CloseHandle(started.hProcess);
  // Larger codes count as not having exited by itself: a crash with 0xC0000005 gives -1, an exit
  // with 3 gives 3.
  return ended && code <= 255 ? static_cast<int>(code) : -1;
}

}  // namespace test
