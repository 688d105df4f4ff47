// A POP3 server on 127.0.0.1 (a small Python script) for one session: it logs anyone in, says the mailbox holds three
// subscribe requests, answers for the first message and then closes the connection when asked for the second, as a
// server that goes away mid-pass. It ends with the session, or when no one comes for 20 seconds.
#pragma once

#include "tests/gui/support/test_files.h"

#include <cstdio>
#include <cstdlib>
#include <string>

class DroppingPop3Server {
 public:
  explicit DroppingPop3Server(const std::string& folder) {
    const std::string script = folder + "/dropping_pop3.py";
    if (!gui_test::WriteFile(script, kScript)) return;
    python_ = ::popen(("/usr/bin/python3 '" + script + "'").c_str(), "r");
    char line[32] = {};
    if (python_ && std::fgets(line, sizeof line, python_)) port_ = std::atoi(line);
  }
  ~DroppingPop3Server() {
    if (python_) ::pclose(python_);
  }
  DroppingPop3Server(const DroppingPop3Server&) = delete;
  DroppingPop3Server& operator=(const DroppingPop3Server&) = delete;
  int port() const { return port_; }  // 0 when it did not start

 private:
  static constexpr const char* kScript = R"(import socket
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(1)
server.settimeout(20)
print(server.getsockname()[1], flush=True)
client, _ = server.accept()
client.settimeout(20)
send = lambda text: client.sendall(text.encode())
header = "From: Ann <ann@a.example>\r\nSubject: subscribe please\r\nDate: Tue, 01 Dec 2026 10:00:00 +0000\r\n\r\n"
send("+OK ready\r\n")
for line in client.makefile("rb"):
    words = line.decode().split()
    command = words[0].upper() if words else ""
    if command in ("UIDL", "TOP") and words[1:2] == ["2"]:
        break
    if command == "STAT":
        send("+OK 3 600\r\n")
    elif command == "UIDL":
        send("+OK %s uid-%s\r\n" % (words[1], words[1]))
    elif command == "TOP":
        send("+OK\r\n" + header + ".\r\n")
    elif command == "QUIT":
        send("+OK bye\r\n")
        break
    else:
        send("+OK\r\n")
client.close()
)";
  FILE* python_ = nullptr;
  int port_ = 0;
};
