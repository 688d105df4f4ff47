// The few socket calls of the scripted POP3 peer, on BSD sockets or Winsock (peer_socket_posix.cpp,
// peer_socket_win32.cpp). Sockets are ints; every wait is bounded by its caller's slice.
#pragma once

#include <cstddef>

namespace test::peer_socket {

// A socket listening on 127.0.0.1 at a free port (-1 on failure), and that port in *port.
int ListenLoopback(int* port);
// A non-blocking connection to 127.0.0.1:port; -1 when refused.
int ConnectLoopback(int port);
// What a wait of up to timeout_ms saw.
struct Ready {
  bool readable = false;
  bool writable = false;
  bool failed = false;
};
Ready Wait(int fd, bool want_write, int timeout_ms);
// The accepted connection, non-blocking; -1 when none.
int Accept(int listener);
// Bytes sent or received without waiting: the count, 0 when the peer closed (receive), kWouldBlock, or -1.
constexpr long kWouldBlock = -2;
long SendSome(int fd, const char* data, size_t size);
long ReceiveSome(int fd, char* data, size_t size);
void ShutdownBoth(int fd);
void Close(int fd);

}  // namespace test::peer_socket
