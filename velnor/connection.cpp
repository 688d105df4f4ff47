#include "velnor/connection.h"

namespace velnor {
namespace {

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

LineRead Connection::ReadLine(char* buffer, size_t room, int* run_flag, int timeout_seconds) {
  return std::visit(Overload{[&](std::monostate&) {
                               buffer[0] = '\0';
                               return LineRead{};
                             },
                             [&](Socket& s) { return SocketReadLineEx(s, buffer, room, run_flag, timeout_seconds); },
                             [&](SslConnection& s) { return SslReadLineEx(s, buffer, room, run_flag, timeout_seconds); }},
                    stream_);
}

bool Connection::WriteString(std::string_view text, int* run_flag, int timeout_seconds) {
  return std::visit(Overload{[](std::monostate&) { return false; },
                             [&](Socket& s) { return SocketSendAll(s, run_flag, text, timeout_seconds) == 1; },
                             [&](SslConnection& s) { return SslWriteString(text, s, run_flag, timeout_seconds) == 1; }},
                    stream_);
}

void Connection::Close() { stream_ = std::monostate{}; }

ConnectResult ConnectPlain(Ipv4Address address, int port, int* run_flag, int timeout_seconds) {
  ConnectResult result;
  Socket socket = ConnectTcp(address, port, timeout_seconds, run_flag, &result.error);
  if (socket.IsOpen()) result.connection = Connection(std::move(socket));
  return result;
}

ConnectResult ConnectTls(std::string_view host, int port, int* run_flag, int timeout_seconds) {
  ConnectResult result;
  SslInitLibrary();
  SslConnection tls;
  if (SslConnect(host, tls, port, run_flag, timeout_seconds) == 1) result.connection = Connection(std::move(tls));
  return result;
}

}  // namespace velnor
