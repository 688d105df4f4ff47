// Shared by the reply-reader fuzz targets: the bytes a server sends, handed to the reader through a real socket,
// and a plain model of how they split into lines.
#pragma once

#include "velnor/socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct ModelLine {
  std::string text;
  bool ended = false;  // false for text at the end of the stream without a line end
};

// CR, LF or CR LF end a line.
inline std::vector<ModelLine> SplitLines(std::string_view bytes) {
  std::vector<ModelLine> lines;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(i)), false});
      break;
    }
    lines.push_back({std::string(bytes.substr(i, end - i)), true});
    i = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2 : end + 1;
  }
  return lines;
}

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// A socket whose peer has sent the bytes (as many as fit at once) and then shut its sending side, so no read waits.
struct ServerBytes {
  explicit ServerBytes(std::string_view bytes) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    int buffer_size = 1 << 20;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer_size, sizeof buffer_size);
    while (sent < bytes.size()) {
      ssize_t n = send(fds[1], bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    shutdown(fds[1], SHUT_WR);
    peer = fds[1];
    client = velnor::Socket(fds[0]);
  }
  ~ServerBytes() {
    if (peer >= 0) close(peer);
  }
  ServerBytes(const ServerBytes&) = delete;
  ServerBytes& operator=(const ServerBytes&) = delete;

  bool ok() const { return peer >= 0; }
  size_t sent = 0;
  int peer = -1;
  velnor::Socket client;
};

}  // namespace fuzz
