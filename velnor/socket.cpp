#include "velnor/socket.h"

#include "platform/dns.h"
#include "velnor/handle_table.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velnor {
namespace {

constexpr int kPollSliceMs = 50;  // how long a wait goes without looking at the run flag

using Clock = std::chrono::steady_clock;

}  // namespace

WaitResult WaitForFd(int fd, short events, int* run_flag, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (!IsRunning(run_flag)) return WaitResult::kStopped;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, events, 0};
    int ready = poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, kPollSliceMs)));
    if (ready > 0 || (ready < 0 && errno != EINTR)) return WaitResult::kReady;
    if (Clock::now() >= deadline) return WaitResult::kTimeout;
  }
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    skip_lf = std::exchange(other.skip_lf, false);
  }
  return *this;
}

void Socket::Close() {
  if (fd_ < 0) return;
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  fd_ = -1;
  skip_lf = false;
}

WaitResult Socket::WaitReadable(int* run_flag, int timeout_ms) { return WaitForFd(fd_, POLLIN, run_flag, timeout_ms); }

ssize_t Socket::Peek(char* out, size_t size) {
  for (;;) {
    ssize_t n = recv(fd_, out, size, MSG_PEEK | MSG_DONTWAIT);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : -1;
  }
}

bool Socket::Take(size_t count) {
  char sink[4096];
  while (count > 0) {
    ssize_t n = recv(fd_, sink, std::min(count, sizeof sink), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the bytes were peeked, so they are there
    count -= static_cast<size_t>(n);
  }
  return true;
}

int SocketReadable(const Socket& socket) {
  pollfd p{socket.fd(), POLLIN | POLLPRI, 0};
  int ready = poll(&p, 1, 0);
  if (ready < 0 || (ready > 0 && (p.revents & (POLLERR | POLLNVAL)))) return -1;
  if (ready > 0 && (p.revents & POLLIN)) return 1;
  return ready > 0 ? -1 : 0;
}

LineRead SocketReadLineEx(Socket& socket, char* buffer, size_t room, int* run_flag, int timeout_seconds) {
  buffer[0] = '\0';
  if (room == 0 || !socket.IsOpen()) return {};
  if (timeout_seconds <= 0) timeout_seconds = kReadTimeoutSeconds;
  return ReadLineFrom(socket, buffer, room, run_flag, timeout_seconds * 1000);
}

int SocketReadLine(int size, int* run_flag, Socket& socket, char* buffer, int timeout_seconds) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = buffer[size - 1] = '\0';
  if (size <= 3) return 0;
  LineRead read = SocketReadLineEx(socket, buffer, static_cast<size_t>(size - 3), run_flag, timeout_seconds);
  switch (read.end) {
    case LineEnd::kLine:
    case LineEnd::kFull:
      return 1;
    case LineEnd::kTimeout:
    case LineEnd::kStopped:
      return read.length > 0 ? 1 : 0;
    case LineEnd::kClosed:
      return 0;
  }
  return 0;
}

int SocketSendAll(Socket& socket, int* run_flag, std::string_view text, int timeout_seconds) {
  if (!socket.IsOpen()) return 0;
  if (timeout_seconds <= 0) timeout_seconds = kSendTimeoutSeconds;
  while (IsRunning(run_flag)) {
    if (text.empty()) return 1;
    if (WaitForFd(socket.fd(), POLLOUT, run_flag, timeout_seconds * 1000) != WaitResult::kReady) return 0;
    ssize_t n = send(socket.fd(), text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return 0;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

bool ParseIpv4(std::string_view text, Ipv4Address* address) {
  std::string copy(text);
  in_addr parsed{};
  if (inet_pton(AF_INET, copy.c_str(), &parsed) != 1) return false;
  if (address) *address = parsed.s_addr;
  return true;
}

std::string FormatIpv4(Ipv4Address address) {
  in_addr a{};
  a.s_addr = address;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

std::vector<Ipv4Address> ResolveIpv4(std::string_view host) {
  std::vector<Ipv4Address> out;
  if (Ipv4Address a; ParseIpv4(host, &a)) return {a};
  if (host.empty()) return out;
  platform::dns::ResolveHost(host, &out);
  return out;
}

Socket ConnectTcp(Ipv4Address address, int port, int timeout_seconds, int* run_flag, int* error) {
  auto fail = [error](int code) {
    if (error) *error = code;
    return Socket();
  };
  if (timeout_seconds <= 0) timeout_seconds = kConnectTimeoutSeconds;
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket.IsOpen()) return fail(errno);
  int on = 1;
  setsockopt(socket.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<uint16_t>(port));
  target.sin_addr.s_addr = address;
  if (connect(socket.fd(), reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
    if (errno != EINPROGRESS) return fail(errno);
    switch (WaitForFd(socket.fd(), POLLOUT, run_flag, timeout_seconds * 1000)) {
      case WaitResult::kTimeout:
        return fail(ETIMEDOUT);
      case WaitResult::kStopped:
        return fail(ECANCELED);
      case WaitResult::kReady:
        break;
    }
    int result = 0;
    socklen_t length = sizeof result;
    if (getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &result, &length) != 0) return fail(errno);
    if (result != 0) return fail(result);
  }
  if (error) *error = 0;
  return socket;
}

Socket ConnectTcp(std::string_view host, int port, int timeout_seconds, int* run_flag, int* error) {
  std::vector<Ipv4Address> addresses = ResolveIpv4(host);
  if (addresses.empty()) {
    if (error) *error = EHOSTUNREACH;
    return Socket();
  }
  Socket socket;
  for (Ipv4Address address : addresses) {
    socket = ConnectTcp(address, port, timeout_seconds, run_flag, error);
    if (socket.IsOpen() || !IsRunning(run_flag)) break;
  }
  return socket;
}

std::string SystemErrorText(int error) {
  char text[256] = {};
  return strerror_r(error, text, sizeof text);  // the GNU form returns the text
}

}  // namespace velnor
