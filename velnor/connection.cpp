/*
 * Forwards each call to whichever stream the variant holds, and treats the empty state as a closed
 * connection. The connect functions hand over a stream only once it is open, so callers can test
 * the result with IsOpen.
 */
#include "velnor/connection.h"

namespace velnor {
namespace {

// Joins several lambdas into one visitor. The exact std::monostate overload wins over the generic
// one, which serves both the socket and the TLS session.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;  // clang 14 does not deduce aggregate arguments without it

}  // namespace

bool Connection::IsOpen() const {
  return std::visit(Overload{[](const std::monostate&) { return false; }, [](const auto& s) { return s.IsOpen(); }},
                    stream_);
}

LineRead Connection::ReadLine(char* buffer, size_t room, const ReadWait& wait) {
  // Written before room is checked, so buffer needs at least one byte even when room is 0.
  buffer[0] = '\0';
  return std::visit(Overload{[](std::monostate&) { return LineRead{}; },
                             [&](auto& s) {
                               if (room == 0 || !s.IsOpen()) return LineRead{};
                               return ReadLineFrom(s, skip_lf_, buffer, room, wait);
                             }},
                    stream_);
}

bool Connection::WriteString(std::string_view text, int* run_flag, int timeout_seconds) {
  return std::visit(Overload{[](std::monostate&) { return false; },
                             [&](auto& s) { return s.Write(text, run_flag, timeout_seconds); }},
                    stream_);
}

void Connection::Close() {
  // Replacing the stream destroys the held one. The flag below describes bytes of that stream, so
  // it is reset along with it.
  stream_ = std::monostate{};
  skip_lf_ = false;
}

ConnectResult ConnectPlain(Ipv4Address address, int port, int* run_flag, int timeout_seconds) {
  ConnectResult result;
  Socket socket = ConnectTcp(address, port, timeout_seconds, run_flag, &result.error);
  // The line reader waits for replies inside the receive (else it polls). A TLS session keeps its socket
  // non-blocking: OpenSSL's reads and writes must never wait.
  if (socket.IsOpen()) socket.ReceiveWithWait();
  if (socket.IsOpen()) result.connection = Connection(std::move(socket));
  return result;
}

ConnectResult ConnectTls(std::string_view host, int port, int* run_flag, int timeout_seconds) {
  ConnectResult result;
  SslConnection tls = SslConnection::Connect(host, port, run_flag, timeout_seconds, &result.certificate_refusal);
  if (tls.IsOpen()) result.connection = Connection(std::move(tls));
  return result;
}

}  // namespace velnor
