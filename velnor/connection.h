// The line channel the SMTP and POP3 clients talk through: a plain socket or an implicit-TLS session behind one
// interface, so each protocol has one code path for both.
#pragma once

#include "velnor/socket.h"
#include "velnor/tls.h"

#include <string>
#include <string_view>
#include <variant>

namespace velnor {

class Connection {
 public:
  Connection() = default;
  explicit Connection(Socket socket) : stream_(std::move(socket)) {}
  explicit Connection(SslConnection tls) : stream_(std::move(tls)) {}

  bool IsOpen() const;
  bool IsTls() const { return std::holds_alternative<SslConnection>(stream_); }

  // Reads one line into buffer (at most room text bytes and the terminating zero) without its line end.
  LineRead ReadLine(char* buffer, size_t room, const ReadWait& wait);
  // Sends all of text; false on failure, a cleared run flag or a send time-out.
  bool WriteString(std::string_view text, int* run_flag, int timeout_seconds = kSendTimeoutSeconds);
  // Closes the socket or the TLS session (without any protocol goodbye).
  void Close();

 private:
  std::variant<std::monostate, Socket, SslConnection> stream_;
  bool skip_lf_ = false;  // the last line ended with a CR as the last byte read
};

struct ConnectResult {
  Connection connection;
  int error = 0;  // errno of a failed plain connect; 0 for TLS failures, which carry no system error
  std::string certificate_refusal;  // why the TLS server's certificate was refused (tls_trust.h), else ""
};

// Plain TCP to a resolved address.
ConnectResult ConnectPlain(Ipv4Address address, int port, int* run_flag,
                           int timeout_seconds = kConnectTimeoutSeconds);
// Implicit TLS to a host name or dotted address (the TLS layer resolves the name; SNI for names), with the server's
// certificate verified and judged.
ConnectResult ConnectTls(std::string_view host, int port, int* run_flag, int timeout_seconds = kConnectTimeoutSeconds);

}  // namespace velnor
