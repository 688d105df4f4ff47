// The POP3 login shared by a session's connect and the mailbox test: resolve, connect (plain or implicit TLS), read
// the greeting, USER, PASS.
#pragma once

#include "velnor/connection.h"
#include "velnor/failure.h"
#include "velnor/pop3_protocol.h"

#include <memory>
#include <string>
#include <string_view>

namespace velnor {

struct Pop3Account {
  std::string_view server;
  int port = 110;
  bool ssl = false;
  std::string_view user;
  std::string_view password;
};

struct LoginResult {
  // kNone, or the step that failed: kCommandArgument (a user name or password that cannot go on a command line;
  // nothing is sent), kPop3ServerWrong (the server does not resolve), kTlsInit, kTlsCertificate (its text in
  // reply), kPop3Connect, kPop3Greeting, kUserRefused, kPasswordRefused.
  Failure failure = Failure::kNone;
  std::string reply;  // the refusing reply (USER, PASS), the refusal of an argument or of the certificate
  std::shared_ptr<Connection> connection;  // open after a successful login
};

// Logs USER as sent, PASS only as "PASS ********", and every reply (the greeting too) through log.
LoginResult Pop3LogIn(const Pop3Account& account, int* run_flag, const Pop3Limits& limits, const Pop3Log& log);

// Pop3CONNECT and Pop3Detect (velnor.h) with the limits given instead of the standard ones; a session keeps the
// limits it connected with for its commands.
int Pop3ConnectWith(int handle, const Pop3Account& account, const Pop3Limits& limits);
int Pop3DetectWith(const Pop3Account& account, const Pop3Limits& limits, char* buffer, int size);

}  // namespace velnor
