// s_server in the Windows build: the Unix program, started through the bridge of unix_tool_win32.h, whose
// connection carries what Send writes to the server's input and what the server prints. in_ holds that connection.
#include "tests/velnor/tls_peer.h"

#include "platform/winsock_win32.h"
#include "tests/support/process.h"
#include "tests/velnor/test_authority.h"
#include "tests/velnor/unix_tool_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>

namespace test {
namespace {

SOCKET Link(int fd) { return static_cast<SOCKET>(fd); }

// A port that was free a moment ago.
int UnusedPort() {
  if (!platform::StartWinsock()) return 0;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  closesocket(s);
  return port;
}

}  // namespace

bool MakeCertificate(const TempDir& dir) { return IssueCertificate(dir.path().string()); }

TlsPeer::TlsPeer(const TempDir& dir, int port) {
  port_ = port ? port : UnusedPort();
  in_ = StartUnixProgram({"/usr/bin/openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port_), "-cert",
                          PeerPath(dir / "cert.pem"), "-key", PeerPath(dir / "key.pem"),
                          "-tlsextdebug"});
  // s_server prints ACCEPT once it listens.
  ready_ = in_ >= 0 && Output("ACCEPT").find("ACCEPT") != std::string::npos;
}

// The end of the input ends s_server (the bridge stops it when it does not end by itself); the connection closes
// once it is gone, so that its port is free for the next peer.
TlsPeer::~TlsPeer() {
  if (in_ < 0) return;
  CloseInput();
  Output("never printed", 5000);
  closesocket(Link(in_));
}

void TlsPeer::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const int n = send(Link(in_), bytes.data(), static_cast<int>(bytes.size()), 0);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void TlsPeer::CloseInput() {
  if (in_ >= 0) shutdown(Link(in_), SD_SEND);
}

std::string TlsPeer::Output(std::string_view until, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (until.empty() ? output_.empty() : output_.find(until) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || in_ < 0) break;
    WSAPOLLFD p{Link(in_), POLLIN, 0};
    if (WSAPoll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const int n = recv(Link(in_), buffer, sizeof buffer, 0);
    if (n <= 0) break;
    output_.append(buffer, static_cast<size_t>(n));
  }
  return output_;
}

}  // namespace test
