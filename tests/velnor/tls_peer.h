// `openssl s_server` as a TLS test peer on 127.0.0.1 with a throw-away certificate: what the test writes to it is
// sent to the client, what the client sends (and the server's notes on the handshake) comes out in Output().
#pragma once

#include "tests/support/temp_dir.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace test {

// Makes cert.pem and key.pem in dir, issued by the test authority for localhost and 127.0.0.1; false on failure.
bool MakeCertificate(const TempDir& dir);

class TlsPeer {
 public:
  // Starts s_server with dir's certificate and waits until it listens, on port (0: a free one).
  explicit TlsPeer(const TempDir& dir, int port = 0);
  ~TlsPeer();
  TlsPeer(const TlsPeer&) = delete;
  TlsPeer& operator=(const TlsPeer&) = delete;

  bool ready() const { return ready_; }
  int port() const { return port_; }
  // Bytes for the server to send to the connected client. Avoid a chunk that starts with one of s_server's command
  // letters (Q q r R P S K k c).
  void Send(std::string_view bytes);
  // Ends the input: the server sends what it has and closes the connection.
  void CloseInput();
  // Everything s_server printed so far, waiting up to timeout_ms until it holds `until`.
  std::string Output(std::string_view until = {}, int timeout_ms = 5000);

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int port_ = 0;
  bool ready_ = false;
  std::string output_;
};

}  // namespace test
