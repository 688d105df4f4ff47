/*
 * Plays the server with blocking POSIX sockets, where poll puts a limit on each wait for a client
 * or for data. The constructor listens, Accept takes one client, and Send and the receive calls
 * then work on that connection. Received bytes pile up until the next client is taken, so callers
 * find new data by position.
 */
#include "tests/velnor/line_peer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

LinePeer::LinePeer(const std::string& host, int port, int backlog) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  // Lets a fixed port be bound again while connections of an earlier run still linger in
  // TIME_WAIT.
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, host.c_str(), &a.sin_addr);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, backlog) != 0)
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  socklen_t length = sizeof a;
  // With port 0 the system picks the port at bind, so the real number has to be read back.
  getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
  port_ = ntohs(a.sin_port);
}

LinePeer::~LinePeer() {
  Close();
  close(listener_);
}

bool LinePeer::Accept(int timeout_ms) {
  Close();
  pollfd p{listener_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  connection_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  received_.clear();
  return connection_ >= 0;
}

bool LinePeer::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
    // client into an error instead of a SIGPIPE that would end the test process.
    ssize_t n = send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string LinePeer::ReceiveUntil(std::string_view until, int timeout_ms, size_t from) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  ended_in_order_ = false;
  // An empty text would be found at once, so it means no stop text; ReceiveAll relies on this.
  while (until.empty() || received_.find(until, from) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{connection_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[65536];
    ssize_t n = recv(connection_, buffer, sizeof buffer, 0);
    if (n <= 0) {
      // Zero bytes is the client's orderly close; a negative result is an error such as a reset.
      ended_in_order_ = n == 0;
      break;
    }
    received_.append(buffer, static_cast<size_t>(n));
  }
  return received_;
}

std::string LinePeer::ReceiveAll(int timeout_ms) { return ReceiveUntil({}, timeout_ms); }

void LinePeer::Close() {
  if (connection_ >= 0) close(connection_);
  connection_ = -1;
}

}  // namespace test
