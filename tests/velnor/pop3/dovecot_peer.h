// A throw-away dovecot POP3 server on 127.0.0.1 for the tests: its own folder, a plain and an implicit-TLS port,
// passwd-file users with plain passwords and one maildir per user that the test fills. The server and all its
// helper processes are killed as one process group when the object goes.
#pragma once

#include "tests/support/temp_dir.h"
#include "tests/velnor/test_authority.h"

#include <string>
#include <sys/types.h>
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
  // The POP3 process serving a logged-in session of user; 0 when none shows up within seconds.
  pid_t SessionProcess(const std::string& user) const;

 private:
  bool Start();

  TempDir dir_{"p3"};  // short: the server's socket paths must stay below 108 bytes
  int port_ = 0;
  int tls_port_ = 0;
  pid_t pid_ = -1;
  int next_file_ = 0;
  std::string error_;
};

// Every message the tests store, one per fixture file, in file-name order: tests/peers/pop3_mail/*.eml.
std::vector<std::string> SampleMessages();

// A message as a POP3 server delivers it and our client writes it: every line ending in CR LF.
std::string WithCrlf(const std::string& message);

}  // namespace test
