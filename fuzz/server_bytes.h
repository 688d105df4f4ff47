// Shared by the reply-reader fuzz targets: the bytes a server sends, handed to the reader through a real socket
// (a socket pair on Linux, a loopback connection on Windows, which has no socket pairs).
#pragma once

#include "velnor/socket.h"

#include <cstddef>
#include <string_view>

namespace fuzz {

// A socket whose peer has sent the bytes (as many as fit at once) and then shut its sending side, so no read waits.
struct ServerBytes {
  explicit ServerBytes(std::string_view bytes);
  ~ServerBytes();
  ServerBytes(const ServerBytes&) = delete;
  ServerBytes& operator=(const ServerBytes&) = delete;

  bool ok() const { return peer >= 0; }
  size_t sent = 0;
  int peer = -1;
  velnor::Socket client;
};

}  // namespace fuzz
