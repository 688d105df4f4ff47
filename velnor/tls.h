// Implicit TLS over our own TCP socket, with OpenSSL. The server's certificate is not verified: a connection that
// completes the handshake is accepted. The server name is sent (SNI) when connecting by name.
#pragma once

#include "velnor/socket.h"

#include <string_view>
#include <utility>

struct ssl_st;
struct ssl_ctx_st;

namespace velnor {

// One TLS connection: context and session (owned) over the TCP socket (owned). Everything is freed, and the socket
// closed, by SslClose or when the object goes.
struct SslConnection {
  SslConnection() = default;
  ~SslConnection();
  SslConnection(SslConnection&& other) noexcept;
  SslConnection& operator=(SslConnection&& other) noexcept;
  SslConnection(const SslConnection&) = delete;
  SslConnection& operator=(const SslConnection&) = delete;

  bool IsOpen() const { return session != nullptr; }

  // The stream operations of the line reader.
  WaitResult WaitReadable(int* run_flag, int timeout_ms);
  ssize_t Peek(char* out, size_t size);
  bool Take(size_t count);

  ssl_ctx_st* context = nullptr;
  ssl_st* session = nullptr;
  Socket socket;
  short want = 0;        // poll events the last TLS call waited for
  bool skip_lf = false;  // the last line ended with a bare CR
};

// Initialises the TLS library once per process. Always 1.
int SslInitLibrary();

// Connects to host:port and runs the handshake: 1 connected, 0 failed (the record is left cleared).
int SslConnect(std::string_view host, SslConnection& connection, int port, int* run_flag = nullptr,
               int timeout_seconds = kConnectTimeoutSeconds);

// Writes all of text: 1 written, 0 failed.
int SslWriteString(std::string_view text, SslConnection& connection, int* run_flag = nullptr,
                   int timeout_seconds = kSendTimeoutSeconds);

// Reads a line into buffer (at most size - 1 text bytes) without its line end. Returns the count of bytes taken,
// line end included; 0 when nothing arrived within the time-out (per wait, <= 0 means 60), the run flag read 0 or
// the connection closed.
int SslReadLine(char* buffer, int* run_flag, SslConnection& connection, int size,
                int timeout_seconds = kReadTimeoutSeconds);
// The same with the full outcome: at most room text bytes, buffer holds room + 1.
LineRead SslReadLineEx(SslConnection& connection, char* buffer, size_t room, int* run_flag, int timeout_seconds);

// Closes the connection and frees everything. Always 1.
int SslClose(SslConnection& connection);

}  // namespace velnor
