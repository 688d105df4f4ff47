// What the plain TCP transport does the same on every system; the system calls are in socket_posix.cpp and
// socket_win32.cpp.
#include "velnor/socket.h"

#include "platform/dns.h"
#include "velnor/handle_table.h"

#include <cerrno>

namespace velnor {

// Closes the socket held so far before taking over the other's. The source ends with fd_ at -1 and
// an empty buffer range, so its destructor closes nothing.
Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    received_ = std::move(other.received_);
    taken_ = std::exchange(other.taken_, 0);
    received_end_ = std::exchange(other.received_end_, 0);
    receive_waits_ = std::exchange(other.receive_waits_, false);
    ended_ = std::exchange(other.ended_, 1);
  }
  return *this;
}

bool Socket::Take(size_t count) {
  // Asking for more than is buffered takes nothing at all.
  if (count > buffered()) return false;
  taken_ += count;
  return true;
}

std::vector<Ipv4Address> ResolveIpv4(std::string_view host, int* run_flag) {
  std::vector<Ipv4Address> out;
  // A dotted address skips the resolver.
  if (Ipv4Address a; ParseIpv4(host, &a)) return {a};
  if (host.empty()) return out;
  platform::dns::ResolveHost(host, &out, [run_flag] { return !IsRunning(run_flag); });
  return out;
}

Socket ConnectTcp(std::string_view host, int port, int timeout_seconds, int* run_flag, int* error) {
  std::vector<Ipv4Address> addresses = ResolveIpv4(host, run_flag);
  if (addresses.empty()) {
    if (error) *error = EHOSTUNREACH;
    return Socket();
  }
  Socket socket;
  // The time-out applies to each address anew: three silent addresses at 30 s can take 90 s.
  // *error keeps the result of the last attempt.
  for (Ipv4Address address : addresses) {
    socket = ConnectTcp(address, port, timeout_seconds, run_flag, error);
    if (socket.IsOpen() || !IsRunning(run_flag)) break;
  }
  return socket;
}

}  // namespace velnor
