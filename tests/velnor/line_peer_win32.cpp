/*
 * Plays the server over Winsock, with the same behaviour towards the tests as the POSIX version. A
 * client is accepted first and then served by the send and receive calls, one connection at a
 * time. The received text is kept for the whole connection, and each wait is bounded by WSAPoll.
 */
#include "tests/velnor/line_peer.h"

#include "platform/winsock_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <stdexcept>

namespace test {
namespace {

// The class keeps its sockets as int, in a header shared with POSIX, so each Winsock call needs
// them turned back into SOCKET.
SOCKET Handle(int fd) { return static_cast<SOCKET>(fd); }

}  // namespace

LinePeer::LinePeer(const std::string& host, int port, int backlog) {
  // Winsock calls fail until the library has been started in the process, so this comes before the
  // first socket.
  if (!platform::StartWinsock()) throw std::runtime_error("Winsock does not start");
  // Child processes do not inherit the listener, which could otherwise keep the port open after
  // this object is gone.
  listener_ = static_cast<int>(WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<u_short>(port));
  inet_pton(AF_INET, host.c_str(), &a.sin_addr);
  if (bind(Handle(listener_), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(Handle(listener_), backlog) != 0)
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  int length = sizeof a;
  getsockname(Handle(listener_), reinterpret_cast<sockaddr*>(&a), &length);
  port_ = ntohs(a.sin_port);
}

LinePeer::~LinePeer() {
  Close();
  closesocket(Handle(listener_));
}

bool LinePeer::Accept(int timeout_ms) {
  Close();
  WSAPOLLFD p{Handle(listener_), POLLIN, 0};
  if (WSAPoll(&p, 1, timeout_ms) <= 0) return false;
  const SOCKET accepted = accept(Handle(listener_), nullptr, nullptr);
  received_.clear();
  // Compared as a SOCKET, before the narrowing to int. On failure connection_ keeps the -1 that
  // Close left, so a later Close does nothing.
  if (accepted == INVALID_SOCKET) return false;
  connection_ = static_cast<int>(accepted);
  return true;
}

bool LinePeer::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    int n = send(Handle(connection_), bytes.data(), static_cast<int>(bytes.size()), 0);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string LinePeer::ReceiveUntil(std::string_view until, int timeout_ms, size_t from) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  ended_in_order_ = false;
  while (until.empty() || received_.find(until, from) == std::string::npos) {
    // The time limit covers the whole call: each pass waits only for what is left, so a client
    // that sends in small pieces cannot stretch it.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    WSAPOLLFD p{Handle(connection_), POLLIN, 0};
    if (WSAPoll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[65536];
    int n = recv(Handle(connection_), buffer, sizeof buffer, 0);
    if (n <= 0) {
      ended_in_order_ = n == 0;
      break;
    }
    received_.append(buffer, static_cast<size_t>(n));
  }
  return received_;
}

std::string LinePeer::ReceiveAll(int timeout_ms) { return ReceiveUntil({}, timeout_ms); }

void LinePeer::Close() {
  // Winsock sockets are closed with closesocket, not with the C runtime's close.
  if (connection_ >= 0) closesocket(Handle(connection_));
  connection_ = -1;
}

}  // namespace test
