// The plain TCP transport on Winsock. Sockets stay non-blocking and every wait is a WSAPoll: Winsock has no
// per-call MSG_DONTWAIT, so ReceiveWithWait declines. A SOCKET is kept in the int of Socket: Winsock's handles are
// small kernel handles, as OpenSSL and others rely on.
//
// Under Wine every Winsock call is a round trip to its server, most of them two (the call and a wait for its
// result), so this file makes as few calls per connection as it can: a wait for a reply receives first while
// replies have been there when looked for, and the close is closesocket alone.
#include "velnor/socket.h"

#include "platform/wide_win32.h"
#include "platform/winsock_win32.h"
#include "velnor/handle_table.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace velnor {
namespace {

constexpr int kPollSliceMs = 50;  // how long a wait goes without looking at the run flag

// The Winsock errors a connection meets, as the errno values the library reports.
struct ErrorPair {
  int winsock;
  int posix;
};
constexpr ErrorPair kErrors[] = {
    {WSAECONNREFUSED, ECONNREFUSED}, {WSAETIMEDOUT, ETIMEDOUT},         {WSAEHOSTUNREACH, EHOSTUNREACH},
    {WSAENETUNREACH, ENETUNREACH},   {WSAECONNRESET, ECONNRESET},       {WSAECONNABORTED, ECONNABORTED},
    {WSAENETDOWN, ENETDOWN},         {WSAEADDRNOTAVAIL, EADDRNOTAVAIL}, {WSAEACCES, EACCES},
    {WSAEMFILE, EMFILE},             {WSAENOBUFS, ENOBUFS},             {WSAEINVAL, EINVAL},
    {WSAEAFNOSUPPORT, EAFNOSUPPORT}, {WSAECANCELLED, ECANCELED},
};

int PosixError(int winsock) {
  for (const ErrorPair& e : kErrors)
    if (e.winsock == winsock) return e.posix;
  return EIO;
}

SOCKET Handle(int fd) { return static_cast<SOCKET>(fd); }

}  // namespace

namespace {

// WaitForFd, giving the events that ended the wait (0 unless ready).
WaitResult WaitForEvents(int fd, short events, int* run_flag, int timeout_ms, short* happened) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (!IsRunning(run_flag)) return WaitResult::kStopped;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    WSAPOLLFD p{Handle(fd), events, 0};
    int ready = WSAPoll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, kPollSliceMs)));
    if (ready != 0) {
      *happened = p.revents;
      return WaitResult::kReady;
    }
    if (Clock::now() >= deadline) return WaitResult::kTimeout;
  }
}

}  // namespace

WaitResult WaitForFd(int fd, short events, int* run_flag, int timeout_ms) {
  short happened = 0;
  return WaitForEvents(fd, events, run_flag, timeout_ms, &happened);
}

void Socket::Close() {
  if (fd_ < 0) return;
  // A graceful close (no SO_LINGER): what we sent still goes, then the end of the stream. A shutdown first would
  // add nothing but a round trip, and on Windows, with unread data, a reset.
  closesocket(Handle(fd_));
  fd_ = -1;
  taken_ = received_end_ = 0;
  receive_waits_ = false;
  receive_first_ = true;
  ended_ = 1;
}

bool Socket::ReceiveWithWait() { return false; }

ssize_t Socket::Receive(int flags) {
  if (ended_ <= 0) return ended_;
  if (!received_) received_ = std::make_unique_for_overwrite<char[]>(kReceiveSize);
  for (;;) {
    int n = recv(Handle(fd_), received_.get(), static_cast<int>(kReceiveSize), flags);
    if (n > 0) {
      taken_ = 0;
      received_end_ = static_cast<size_t>(n);
      return n;
    }
    const int error = n < 0 ? WSAGetLastError() : 0;
    if (error == WSAEINTR) continue;
    if (error == WSAEWOULDBLOCK) return kWouldBlock;
    ended_ = n < 0 ? -1 : 0;
    return ended_;
  }
}

WaitResult Socket::WaitReadable(int* run_flag, int timeout_ms) {
  if (!IsRunning(run_flag)) return WaitResult::kStopped;
  if (buffered() > 0 || ended_ <= 0) return WaitResult::kReady;
  // Under Wine a receive is two round trips and a poll two more. From a server on the same machine the reply is
  // there already for most waits (more than 9 in 10 for the engine), and receiving first saves the poll; from one
  // further away it never is, and a receive that finds nothing is two round trips lost. So the socket receives
  // first until a receive finds nothing, and polls first from then on.
  if (receive_first_) {
    if (Receive(0) != kWouldBlock) return WaitResult::kReady;
    receive_first_ = false;
  }
  return WaitForFd(fd_, POLLIN, run_flag, timeout_ms);
}

ssize_t Socket::Peek(char* out, size_t size) {
  if (buffered() == 0) {
    const ssize_t n = Receive(0);
    if (n <= 0) return n;
  }
  const size_t count = std::min(size, buffered());
  std::memcpy(out, received_.get() + taken_, count);
  return static_cast<ssize_t>(count);
}

bool Socket::Write(std::string_view text, int* run_flag, int timeout_seconds) {
  if (!IsOpen()) return false;
  if (timeout_seconds <= 0) timeout_seconds = kSendTimeoutSeconds;
  // Sends first and waits only when the socket's buffer is full: a command fits at once.
  while (IsRunning(run_flag)) {
    if (text.empty()) return true;
    const int size = static_cast<int>(std::min<size_t>(text.size(), 1 << 30));
    int n = send(Handle(fd_), text.data(), size, 0);
    if (n >= 0) {
      text.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    const int error = WSAGetLastError();
    if (error == WSAEINTR) continue;
    if (error != WSAEWOULDBLOCK) return false;
    if (WaitForFd(fd_, POLLOUT, run_flag, timeout_seconds * 1000) != WaitResult::kReady) return false;
  }
  return false;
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

Socket ConnectTcp(Ipv4Address address, int port, int timeout_seconds, int* run_flag, int* error) {
  auto fail = [error](int code) {
    if (error) *error = code;
    return Socket();
  };
  if (!platform::StartWinsock()) return fail(ENETDOWN);
  if (timeout_seconds <= 0) timeout_seconds = kConnectTimeoutSeconds;
  const SOCKET handle = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (handle == INVALID_SOCKET) return fail(PosixError(WSAGetLastError()));
  Socket socket(static_cast<int>(handle));
  u_long non_blocking = 1;
  if (ioctlsocket(handle, FIONBIO, &non_blocking) != 0) return fail(PosixError(WSAGetLastError()));
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<u_short>(port));
  target.sin_addr.s_addr = address;
  if (connect(handle, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) return fail(PosixError(WSAGetLastError()));
    short happened = 0;
    switch (WaitForEvents(socket.fd(), POLLOUT, run_flag, timeout_seconds * 1000, &happened)) {
      case WaitResult::kTimeout:
        return fail(ETIMEDOUT);
      case WaitResult::kStopped:
        return fail(ECANCELED);
      case WaitResult::kReady:
        break;
    }
    // Writable without an error is connected: the socket's error is asked only otherwise (under Wine each such
    // question is a round trip to its server, for every message).
    const bool connected = (happened & POLLOUT) && !(happened & (POLLERR | POLLHUP));
    int result = 0;
    int length = sizeof result;
    if (!connected && getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&result), &length) != 0)
      return fail(PosixError(WSAGetLastError()));
    if (result != 0) return fail(PosixError(result));
  }
  // Set once connected: Wine hands out a socket's descriptor for keeps only then, so set before the connect it
  // would be asked for twice.
  BOOL on = TRUE;
  setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  if (error) *error = 0;
  return socket;
}

// Winsock's own text for the errors it reported; the C runtime's for the rest.
std::string SystemErrorText(int error) {
  for (const ErrorPair& e : kErrors) {
    if (e.posix != error) continue;
    // Wide, so that the text is UTF-8 whatever code page the program that loaded the library runs in.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(e.winsock), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = platform::Utf8FromWide(std::wstring_view(text ? text : L"", text ? length : 0));
    LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
    if (!out.empty()) return out;
  }
  return std::strerror(error);
}

}  // namespace velnor
