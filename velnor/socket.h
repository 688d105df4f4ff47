// Plain TCP transport: an owned IPv4 stream socket that the line reader reads and that sends with a time-out and a
// run flag, and connecting by host name or dotted address.
#pragma once

#include "velnor/line_reader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velnor {

constexpr int kReadTimeoutSeconds = 60;     // per wait for a reply line
constexpr int kSendTimeoutSeconds = 30;     // per wait for the socket to take data
constexpr int kConnectTimeoutSeconds = 30;  // for the TCP connection to be made

// A connected socket, closed gracefully (what was sent still goes, then the end of the stream) when the object goes.
// Every wait is bounded by a time-out and the run flag: a poll, or, after ReceiveWithWait, a receive that waits
// itself in slices, so that a reply costs one system call instead of a poll and a receive.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() { Close(); }
  Socket(Socket&& other) noexcept { *this = std::move(other); }
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int fd() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

  // The stream operations of the line reader.
  WaitResult WaitReadable(int* run_flag, int timeout_ms);
  ssize_t Peek(char* out, size_t size);
  bool Take(size_t count);

  // Sends all of text: false on an error, a cleared run flag, or no progress for timeout_seconds.
  bool Write(std::string_view text, int* run_flag, int timeout_seconds);

  // Lets WaitReadable wait inside the receive: the socket blocks, each receive for at most one slice (sends never
  // block, they pass MSG_DONTWAIT). For a socket whose only status flag is O_NONBLOCK, as ConnectTcp makes them.
  // False when the socket refused; its waits then poll.
  bool ReceiveWithWait();

 private:
  static constexpr size_t kReceiveSize = 4096;

  // Receives what has come into the buffer, waiting up to the socket's slice when it blocks. kWouldBlock when
  // nothing came, 0 when the peer closed, -1 on an error (both kept for Peek), else the count.
  ssize_t Receive(int flags);

  // Bytes received and not yet taken.
  size_t buffered() const { return received_end_ - taken_; }

  int fd_ = -1;
  // One receive takes whatever the peer sent (a whole reply, usually) and lines are taken from here, instead of a
  // peek and a second receive for every line.
  std::unique_ptr<char[]> received_;
  size_t taken_ = 0, received_end_ = 0;
  bool receive_waits_ = false;  // ReceiveWithWait made the socket's receives wait
  bool receive_first_ = true;   // Winsock: a wait receives before it polls, until a receive finds nothing
  ssize_t ended_ = 1;           // 0 once the peer closed, -1 once a receive failed: what Peek answers then
};

// IPv4 address in network byte order.
using Ipv4Address = std::uint32_t;

// Parses a dotted-decimal address.
bool ParseIpv4(std::string_view text, Ipv4Address* address);
std::string FormatIpv4(Ipv4Address address);
// A dotted address gives itself; a name gives the addresses it resolves to, in order; none when it does not resolve
// or the run flag was cleared meanwhile.
std::vector<Ipv4Address> ResolveIpv4(std::string_view host, int* run_flag = nullptr);

// Connects to address:port. On failure the socket is not open and *error (when given) is the errno value
// (ETIMEDOUT after the time-out, ECANCELED when the run flag read 0).
Socket ConnectTcp(Ipv4Address address, int port, int timeout_seconds, int* run_flag, int* error);
// Connects to the first address of host that accepts; EHOSTUNREACH as the error when the name does not resolve.
Socket ConnectTcp(std::string_view host, int port, int timeout_seconds, int* run_flag, int* error);

// The system's message text for an errno value.
std::string SystemErrorText(int error);

}  // namespace velnor
