// A POP3 server on 127.0.0.1 (a small Python script) for one session: it logs anyone in, says the mailbox holds three
// subscribe requests, answers for the first message and then closes the connection when asked for the second, as a
// server that goes away mid-pass. It ends with the session, or when no one comes for 20 seconds.
#pragma once

#include "tests/gui/support/host_program.h"
#include "tests/gui/support/test_files.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class DroppingPop3Server {
 public:
  explicit DroppingPop3Server(const std::string& folder) {
    const std::string script = folder + "/dropping_pop3.py";
    if (!gui_test::WriteFile(script, kScript)) return;
    python_ = std::make_unique<gui_test::HostProgram>(
        std::vector<std::string>{"/usr/bin/python3", gui_test::HostPath(script)});
    std::string line;
    if (python_->ReadLine(&line)) port_ = std::atoi(line.c_str());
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
  std::unique_ptr<gui_test::HostProgram> python_;
  int port_ = 0;
};
