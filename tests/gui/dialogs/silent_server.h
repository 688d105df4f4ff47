// A loopback server that takes connections and never answers: a server test against it waits until given up.
#pragma once

namespace gui_test {

class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port() const { return port_; }  // 0 when it could not listen

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace gui_test
