// A loopback connection stands in for the socket pair: the listener goes once the connection is accepted.
#include "fuzz/server_bytes.h"

#include "platform/winsock_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace fuzz {

ServerBytes::ServerBytes(std::string_view bytes) {
  if (!platform::StartWinsock()) return;
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof a;
  SOCKET client_end = INVALID_SOCKET, server_end = INVALID_SOCKET;
  // The port in `a` is 0, so bind picks a free one; getsockname writes it back into `a` for
  // connect to use.
  if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listener, 1) == 0 &&
      getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) == 0) {
    client_end = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The listener's backlog completes the connection, so connect returns before accept is called
    // and one thread can do both.
    if (connect(client_end, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
      server_end = accept(listener, nullptr, nullptr);
  }
  closesocket(listener);
  // Without both ends, peer stays -1 and ok() reports the failure.
  if (server_end == INVALID_SOCKET) {
    if (client_end != INVALID_SOCKET) closesocket(client_end);
    return;
  }
  int buffer_size = 1 << 20;
  setsockopt(server_end, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&buffer_size), sizeof buffer_size);
  // The reader runs on this same thread later, so a blocking send on a full buffer would wait for
  // ever; non-blocking, it fails and ends the loop.
  u_long non_blocking = 1;
  ioctlsocket(server_end, FIONBIO, &non_blocking);
  while (sent < bytes.size()) {
    const int n = send(server_end, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  // The reader meets the end of the stream after the last byte sent; the socket itself stays open
  // until the destructor.
  shutdown(server_end, SD_SEND);
  peer = static_cast<int>(server_end);
  // The library's sockets do not block.
  ioctlsocket(client_end, FIONBIO, &non_blocking);
  client = velnor::Socket(static_cast<int>(client_end));
}

ServerBytes::~ServerBytes() {
  if (peer >= 0) closesocket(static_cast<SOCKET>(peer));
}

}  // namespace fuzz
