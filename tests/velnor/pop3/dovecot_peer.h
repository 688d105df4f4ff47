// A throw-away dovecot POP3 server on 127.0.0.1 for the tests: its own folder, a plain and an implicit-TLS port,
// passwd-file users with plain passwords and one maildir per user that the test fills. The server is a Unix program in
// both builds (under Wine too), stopped with the object; it ends the processes it started.
#pragma once

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/velnor/test_authority.h"
#include "tests/velnor/unix_peer.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

class DovecotPeer {
 public:
  // The TLS port presents a certificate made to spec (by default one the test authority issued).
  explicit DovecotPeer(const CertificateSpec& spec = {});
  ~DovecotPeer();
  DovecotPeer(const DovecotPeer&) = delete;
  DovecotPeer& operator=(const DovecotPeer&) = delete;

  // Empty when the server answers on both ports; otherwise why it does not, with the end of its log.
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  int tls_port() const { return tls_port_; }
  std::string CertificateFile() const { return dir_ / "cert.pem"; }

  // Adds a user whose mailbox holds these messages, in this order, stored byte for byte. Returns their unique ids
  // (the server names each message by its file name).
  std::vector<std::string> AddMailbox(const std::string& user, const std::string& password,
                                      const std::vector<std::string>& messages);
  // Unique ids of the messages now in the user's mailbox, sorted.
  std::vector<std::string> MailboxIds(const std::string& user) const;
  // The end of the server's log, for failure messages.
  std::string Log() const;
  // The Unix process id of the POP3 process serving a logged-in session of user; 0 when none shows up within seconds.
  int SessionProcess(const std::string& user) const;
  // Sends a signal (STOP, CONT, KILL) to a Unix process; false when it could not be sent.
  static bool Signal(int pid, const std::string& signal);

 private:
  bool Start();

  UnixFolder dir_{"p3"};
  int port_ = 0;
  int tls_port_ = 0;
  std::unique_ptr<Process> server_;
  int next_file_ = 0;
  std::string error_;
};

// Every message the tests store, one per fixture file, in file-name order: tests/peers/pop3_mail/*.eml.
std::vector<std::string> SampleMessages();

// A message as a POP3 server delivers it and our client writes it: every line ending in CR LF.
std::string WithCrlf(const std::string& message);

}  // namespace test
