// The server side of a TCP conversation played by the test itself: a listening socket on a loopback address and the
// connection it accepts.
#pragma once

#include <string>
#include <string_view>

namespace test {

class LinePeer {
 public:
  // Listens on host:port (port 0: any free port).
  explicit LinePeer(const std::string& host = "127.0.0.1", int port = 0, int backlog = 16);
  ~LinePeer();
  LinePeer(const LinePeer&) = delete;
  LinePeer& operator=(const LinePeer&) = delete;

  int port() const { return port_; }
  // Accepts the next connection (waits up to timeout_ms); false when none came.
  bool Accept(int timeout_ms = 5000);
  // False when the connection broke (the client went away) before all was sent.
  bool Send(std::string_view bytes);
  // Reads until the text from position `from` on holds `until` (or the peer closes, or timeout_ms passes); returns
  // all read since Accept.
  std::string ReceiveUntil(std::string_view until, int timeout_ms = 5000, size_t from = 0);
  // Reads until the client closes (or timeout_ms passes).
  std::string ReceiveAll(int timeout_ms = 5000);
  // Whether the last read ended at the end of the stream the client closed in order: false after a reset, a
  // time-out, or a read that stopped at `until`. Wine's Winsock reads a reset as an end too: there only the data a
  // reset lost shows it.
  bool EndedInOrder() const { return ended_in_order_; }
  // Closes the accepted connection.
  void Close();

 private:
  int listener_ = -1;
  int connection_ = -1;
  int port_ = 0;
  std::string received_;
  bool ended_in_order_ = false;
};

}  // namespace test
