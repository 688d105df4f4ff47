/*
 * Loopback TCP sockets on poll, with errno folded into the few results the callers tell apart.
 * Connections are non-blocking, so a send or receive that cannot go on at once gives kWouldBlock
 * and the caller returns to Wait.
 */
#include "tests/velnor/pop3/peer_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test::peer_socket {
namespace {

// Must run right after the call it judges, before errno changes. An interrupted call counts as
// kWouldBlock, since it moved nothing and can be repeated.
long Outcome(ssize_t n) {
  if (n >= 0) return static_cast<long>(n);
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kWouldBlock : -1;
}

}  // namespace

int ListenLoopback(int* port) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  // The zeroed address asks for port 0, so bind picks a free one and getsockname writes it back
  // into a.
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    if (listener >= 0) close(listener);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return listener;
}

int ConnectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Connects while the socket still blocks, so the result is final; a non-blocking connect would
  // return with EINPROGRESS.
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

Ready Wait(int fd, bool want_write, int timeout_ms) {
  pollfd p{fd, static_cast<short>(POLLIN | (want_write ? POLLOUT : 0)), 0};
  const int n = poll(&p, 1, timeout_ms);
  Ready ready;
  if (n < 0) ready.failed = errno != EINTR;
  if (n <= 0) return ready;
  // A hang-up or error counts as readable, so that the next receive reports it as 0 or -1.
  ready.readable = p.revents & (POLLIN | POLLHUP | POLLERR);
  ready.writable = p.revents & POLLOUT;
  return ready;
}

int Accept(int listener) { return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); }

// Without MSG_NOSIGNAL, sending to a client that has gone would raise SIGPIPE and end the test
// program.
long SendSome(int fd, const char* data, size_t size) { return Outcome(send(fd, data, size, MSG_NOSIGNAL)); }

long ReceiveSome(int fd, char* data, size_t size) { return Outcome(recv(fd, data, size, 0)); }

void ShutdownBoth(int fd) { shutdown(fd, SHUT_RDWR); }

void Close(int fd) { close(fd); }

}  // namespace test::peer_socket
