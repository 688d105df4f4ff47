/*
 * Loopback TCP sockets on Winsock, giving the same results as BSD sockets would: WSAPoll does the
 * waiting, and a call that cannot go on at once gives kWouldBlock. The two functions that create
 * sockets start Winsock first; the others work on sockets that came from them.
 */
#include "tests/velnor/pop3/peer_socket.h"

#include "platform/winsock_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace test::peer_socket {
namespace {

// Sockets travel as ints and are widened back to SOCKET for each Winsock call.
SOCKET Handle(int fd) { return static_cast<SOCKET>(fd); }

// Winsock leaves its error in WSAGetLastError, not errno, so this must follow the failed call
// directly.
long Outcome(int n) {
  if (n >= 0) return n;
  return WSAGetLastError() == WSAEWOULDBLOCK ? kWouldBlock : -1;
}

}  // namespace

int ListenLoopback(int* port) {
  if (!platform::StartWinsock()) return -1;
  // Keeps the socket out of child processes, where an inherited copy would hold the port open
  // after Close.
  const SOCKET listener = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof a;
  if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    if (listener != INVALID_SOCKET) closesocket(listener);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return static_cast<int>(listener);
}

int ConnectLoopback(int port) {
  if (!platform::StartWinsock()) return -1;
  const SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<u_short>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  u_long non_blocking = 1;
  // The switch to non-blocking comes after connect, which would otherwise fail with WSAEWOULDBLOCK
  // while still under way.
  if (s == INVALID_SOCKET || connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ioctlsocket(s, FIONBIO, &non_blocking) != 0) {
    if (s != INVALID_SOCKET) closesocket(s);
    return -1;
  }
  return static_cast<int>(s);
}

Ready Wait(int fd, bool want_write, int timeout_ms) {
  WSAPOLLFD p{Handle(fd), static_cast<SHORT>(POLLRDNORM | (want_write ? POLLWRNORM : 0)), 0};
  const int n = WSAPoll(&p, 1, timeout_ms);
  Ready ready;
  ready.failed = n < 0;
  if (n <= 0) return ready;
  // A closed or broken connection counts as readable too, so the receive that follows tells which
  // it is.
  ready.readable = p.revents & (POLLRDNORM | POLLHUP | POLLERR);
  ready.writable = p.revents & POLLWRNORM;
  return ready;
}

int Accept(int listener) {
  const SOCKET accepted = accept(Handle(listener), nullptr, nullptr);
  if (accepted == INVALID_SOCKET) return -1;
  // accept takes no flags here, so non-blocking mode needs a call of its own.
  u_long non_blocking = 1;
  ioctlsocket(accepted, FIONBIO, &non_blocking);
  return static_cast<int>(accepted);
}

long SendSome(int fd, const char* data, size_t size) {
  return Outcome(send(Handle(fd), data, static_cast<int>(size), 0));
}

long ReceiveSome(int fd, char* data, size_t size) {
  return Outcome(recv(Handle(fd), data, static_cast<int>(size), 0));
}

void ShutdownBoth(int fd) { shutdown(Handle(fd), SD_BOTH); }

void Close(int fd) { closesocket(Handle(fd)); }

}  // namespace test::peer_socket
