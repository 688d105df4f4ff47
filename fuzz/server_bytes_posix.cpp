/*
 * Fills one end of a Unix socket pair before the reader runs, so a single thread can play server
 * and client; bytes that do not fit stay unsent, and `sent` tells how many went.
 */
#include "fuzz/server_bytes.h"

#include <sys/socket.h>
#include <unistd.h>

namespace fuzz {

ServerBytes::ServerBytes(std::string_view bytes) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
  int buffer_size = 1 << 20;
  setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer_size, sizeof buffer_size);
  while (sent < bytes.size()) {
    ssize_t n = send(fds[1], bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  shutdown(fds[1], SHUT_WR);
  peer = fds[1];
  client = velnor::Socket(fds[0]);
}

ServerBytes::~ServerBytes() {
  if (peer >= 0) close(peer);
}

}  // namespace fuzz
