// Plain TCP transport: an owned IPv4 stream socket, line reading and sending with per-wait time-outs and a run flag,
// and connecting by host name or dotted address.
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

// A connected socket, closed (both directions shut down first) when the object goes. Non-blocking underneath; every
// wait is a poll bounded by a time-out and the run flag.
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
  // Bytes received and not yet taken.
  size_t buffered() const { return received_end_ - taken_; }

  bool skip_lf = false;  // the last line ended with a bare CR

 private:
  static constexpr size_t kReceiveSize = 4096;

  int fd_ = -1;
  // One receive takes whatever the peer sent (a whole reply, usually) and lines are taken from here, instead of a
  // peek and a second receive for every line.
  std::unique_ptr<char[]> received_;
  size_t taken_ = 0, received_end_ = 0;
};

// 1 readable (also when bytes already received wait), 0 nothing yet, -1 error or hang-up (callers treat it like
// readable and meet the error on receive).
int SocketReadable(const Socket& socket);

// Reads a line into buffer without its line end: 1 when a line, a piece of an over-long line (longer than size - 3
// bytes), or — after the time-out or a cleared run flag — some text is in the buffer; 0 when nothing arrived or the
// connection closed (the buffer then holds what came before). timeout_seconds <= 0 means 60.
int SocketReadLine(int size, int* run_flag, Socket& socket, char* buffer, int timeout_seconds);
// The same with the full outcome, for callers that must tell a whole line from a piece: at most room text bytes,
// buffer holds room + 1.
LineRead SocketReadLineEx(Socket& socket, char* buffer, size_t room, int* run_flag, int timeout_seconds);

// Sends all of text: 1 sent, 0 failed (error, the run flag read 0, or no progress for timeout_seconds).
int SocketSendAll(Socket& socket, int* run_flag, std::string_view text, int timeout_seconds = kSendTimeoutSeconds);

// IPv4 address in network byte order.
using Ipv4Address = std::uint32_t;

// Parses a dotted-decimal address.
bool ParseIpv4(std::string_view text, Ipv4Address* address);
std::string FormatIpv4(Ipv4Address address);
// A dotted address gives itself; a name gives the addresses it resolves to, in order; none when it does not resolve.
std::vector<Ipv4Address> ResolveIpv4(std::string_view host);

// Connects to address:port. On failure the socket is not open and *error (when given) is the errno value
// (ETIMEDOUT after the time-out, ECANCELED when the run flag read 0).
Socket ConnectTcp(Ipv4Address address, int port, int timeout_seconds, int* run_flag, int* error);
// Connects to the first address of host that accepts; EHOSTUNREACH as the error when the name does not resolve.
Socket ConnectTcp(std::string_view host, int port, int timeout_seconds, int* run_flag, int* error);

// The system's message text for an errno value.
std::string SystemErrorText(int error);

}  // namespace velnor
