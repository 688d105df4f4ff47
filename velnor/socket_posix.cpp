// The plain TCP transport on BSD sockets and poll.
#include "velnor/socket.h"

#include "velnor/handle_table.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velnor {
namespace {

constexpr int kPollSliceMs = 50;  // how long a wait goes without looking at the run flag

}  // namespace

// Polls in slices so that a cleared run flag is noticed within about 50 ms: a time-out of 120 ms
// polls for 50, 50 and at most 20 ms. A time-out of 0 still polls once.
WaitResult WaitForFd(int fd, short events, int* run_flag, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (!IsRunning(run_flag)) return WaitResult::kStopped;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, events, 0};
    int ready = poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, kPollSliceMs)));
    // A failed poll counts as ready too, as does an error or hang-up on the socket: the caller's
    // next call on the descriptor then meets the error itself.
    if (ready > 0 || (ready < 0 && errno != EINTR)) return WaitResult::kReady;
    if (Clock::now() >= deadline) return WaitResult::kTimeout;
  }
}

void Socket::Close() {
  // Makes a second Close, or one on a moved-from socket, do nothing.
  if (fd_ < 0) return;
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  fd_ = -1;
  taken_ = received_end_ = 0;
  receive_waits_ = false;
  ended_ = 1;
}

bool Socket::ReceiveWithWait() {
  if (!IsOpen()) return false;
  const timeval slice{0, kPollSliceMs * 1000};
  // The receive time-out is set before the socket is made blocking, so no receive can block
  // without a limit. If either call fails, receive_waits_ stays false and WaitReadable polls.
  if (setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice) != 0) return false;
  // O_NONBLOCK is the only status flag a socket of ConnectTcp has.
  if (fcntl(fd_, F_SETFL, 0) != 0) return false;
  receive_waits_ = true;
  return true;
}

// Fills the buffer from its start, so it may run only when buffered() is 0; WaitReadable and Peek
// both check that first.
ssize_t Socket::Receive(int flags) {
  if (ended_ <= 0) return ended_;
  if (!received_) received_ = std::make_unique_for_overwrite<char[]>(kReceiveSize);
  for (;;) {
    ssize_t n = recv(fd_, received_.get(), kReceiveSize, flags);
    if (n > 0) {
      taken_ = 0;
      received_end_ = static_cast<size_t>(n);
      return n;
    }
    if (n < 0 && errno == EINTR) continue;
    // A blocking receive whose slice ran out ends here as well, with the same error as a
    // non-blocking one that found nothing.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kWouldBlock;
    ended_ = n < 0 ? -1 : 0;
    return ended_;
  }
}

WaitResult Socket::WaitReadable(int* run_flag, int timeout_ms) {
  // Bytes left from an earlier receive, or a known end, answer without a system call.
  if (buffered() > 0 || ended_ <= 0) return IsRunning(run_flag) ? WaitResult::kReady : WaitResult::kStopped;
  if (!receive_waits_) return WaitForFd(fd_, POLLIN, run_flag, timeout_ms);
  // Whole slices wait in the receive; a last piece shorter than a slice waits in a poll, to keep the time-out.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (!IsRunning(run_flag)) return WaitResult::kStopped;
    // Rounded up: the wait may not end before the caller's time-out does.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < kPollSliceMs) return WaitForFd(fd_, POLLIN, run_flag, static_cast<int>(std::max<long long>(left, 0)));
    // A close or an error also counts as ready; ended_ keeps it, and Peek returns it.
    if (Receive(0) != kWouldBlock) return WaitResult::kReady;
  }
}

ssize_t Socket::Peek(char* out, size_t size) {
  if (buffered() == 0) {
    // MSG_DONTWAIT because the socket may be blocking after ReceiveWithWait, and the waiting
    // belongs to WaitReadable.
    const ssize_t n = Receive(MSG_DONTWAIT);
    if (n <= 0) return n;
  }
  // Copies without consuming: the same bytes come again until Take moves past them.
  const size_t count = std::min(size, buffered());
  std::memcpy(out, received_.get() + taken_, count);
  return static_cast<ssize_t>(count);
}

// On false, part of the text may already have gone out. The time-out starts again at each wait, so
// it limits a stall and not the whole send.
bool Socket::Write(std::string_view text, int* run_flag, int timeout_seconds) {
  if (!IsOpen()) return false;
  if (timeout_seconds <= 0) timeout_seconds = kSendTimeoutSeconds;
  // Sends first and waits only when the socket's buffer is full: a command fits at once.
  while (IsRunning(run_flag)) {
    if (text.empty()) return true;
    // MSG_NOSIGNAL turns a send to a closed peer into an error return; otherwise SIGPIPE could end
    // the process.
    ssize_t n = send(fd_, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      text.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (WaitForFd(fd_, POLLOUT, run_flag, timeout_seconds * 1000) != WaitResult::kReady) return false;
  }
  return false;
}

bool ParseIpv4(std::string_view text, Ipv4Address* address) {
  // inet_pton needs a terminating NUL, which a string_view does not promise.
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

Socket ConnectTcp(Ipv4Address address, int port, int timeout_seconds, int* run_flag, int* error) {
  auto fail = [error](int code) {
    if (error) *error = code;
    return Socket();
  };
  if (timeout_seconds <= 0) timeout_seconds = kConnectTimeoutSeconds;
  // Non-blocking from the start, so that connect returns at once with EINPROGRESS and WaitForFd
  // can apply the time-out and the run flag. Each failure return below closes the descriptor
  // through the destructor.
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket.IsOpen()) return fail(errno);
  int on = 1;
  // Without Nagle's algorithm, a short command is not held back until earlier data is
  // acknowledged.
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
    // A failed connection attempt makes the socket writable too; SO_ERROR tells the two apart,
    // with 0 for connected.
    if (getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &result, &length) != 0) return fail(errno);
    if (result != 0) return fail(result);
  }
  if (error) *error = 0;
  return socket;
}

std::string SystemErrorText(int error) {
  char text[256] = {};
  // The returned pointer may be a fixed string that leaves the buffer unused.
  return strerror_r(error, text, sizeof text);  // the GNU form returns the text
}

}  // namespace velnor
