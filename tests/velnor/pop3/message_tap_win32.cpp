#include "tests/velnor/pop3/message_tap.h"

#include "tests/velnor/unix_tool_win32.h"

#include <winsock2.h>

namespace test {

// cat's output comes over the bridge's connection; it ends when the writer closed the FIFO.
MessageTap::MessageTap(const std::string& path) : path_(path) {
  if (RunUnixShell("mkfifo -m 600 " + ShellWord(path)) == 0) reader_ = StartUnixProgram({"/bin/cat", PeerPath(path)});
}

MessageTap::~MessageTap() {
  if (reader_ >= 0) closesocket(static_cast<SOCKET>(reader_));
  RunUnixShell("rm -f " + ShellWord(path_));
}

long MessageTap::Read(std::string* into, int timeout_ms) {
  WSAPOLLFD p{static_cast<SOCKET>(reader_), POLLRDNORM, 0};
  if (WSAPoll(&p, 1, timeout_ms) <= 0) return -1;
  char chunk[65536];
  const int n = recv(static_cast<SOCKET>(reader_), chunk, sizeof chunk, 0);
  if (n <= 0) return 0;
  into->append(chunk, static_cast<size_t>(n));
  return n;
}

}  // namespace test
