// The listening socket through the scripted POP3 peer's socket seam (BSD sockets or Winsock).
#include "tests/gui/dialogs/silent_server.h"

#include "tests/velnor/pop3/peer_socket.h"

namespace gui_test {

SilentServer::SilentServer() {
  int port = 0;
  socket_ = test::peer_socket::ListenLoopback(&port);
  if (socket_ >= 0) port_ = port;
}

SilentServer::~SilentServer() {
  if (socket_ >= 0) test::peer_socket::Close(socket_);
}

}  // namespace gui_test
