// Implicit TLS over our own TCP socket: OpenSSL here, Schannel in the Windows build. The server's certificate is
// verified against the system's trust store and the host connected to (a name as a DNS name, an address as an IP
// address) and judged by the shared policy of tls_trust.h before the connection is handed out. The server name is
// sent (SNI) when connecting by name.
#pragma once

#include "velnor/socket.h"

#include <memory>
#include <string>
#include <string_view>

struct ssl_st;

namespace velnor {

// Initialises the TLS library and makes the one client context every connection of the process is made from, on
// the first call. 1 when the context exists, 0 when it could not be made.
int SslInitLibrary();

// One TLS session over its TCP socket, both owned: the session is shut down and freed, then the socket closed, when
// the object goes.
class SslConnection {
 public:
  SslConnection() = default;
  SslConnection(SslConnection&& other) noexcept { *this = std::move(other); }
  SslConnection& operator=(SslConnection&& other) noexcept;
  SslConnection(const SslConnection&) = delete;
  SslConnection& operator=(const SslConnection&) = delete;

  // Connects to host:port, runs the handshake and judges the server's certificate; the connection is not open when
  // any of them failed. *refusal, when given, receives why the certificate was refused, else "".
  static SslConnection Connect(std::string_view host, int port, int* run_flag, int timeout_seconds,
                               std::string* refusal = nullptr);

  bool IsOpen() const { return session_ != nullptr; }

  // The stream operations of the line reader.
  WaitResult WaitReadable(int* run_flag, int timeout_ms);
  ssize_t Peek(char* out, size_t size);
  bool Take(size_t count);

  // Writes all of text: false on an error, a cleared run flag, or no progress for timeout_seconds.
  bool Write(std::string_view text, int* run_flag, int timeout_seconds);

 private:
  struct SessionFree {
    void operator()(ssl_st* session) const;
  };

  // Declared first, closed last: the session says goodbye over it.
  Socket socket_;
  std::unique_ptr<ssl_st, SessionFree> session_;
  short want_ = 0;  // poll events the last TLS call waited for
};

}  // namespace velnor
