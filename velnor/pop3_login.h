// The POP3 login shared by a session's connect and the mailbox test: resolve, connect (plain or implicit TLS), read
// the greeting, USER, PASS.
#pragma once

#include "velnor/connection.h"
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

// The step at which a login failed.
enum class LoginFailure { kNone, kResolve, kTlsInit, kConnect, kGreeting, kUser, kPass };

struct LoginResult {
  LoginFailure failure = LoginFailure::kNone;
  std::string reply;                       // the refusing reply (USER, PASS), "" when none came
  std::shared_ptr<Connection> connection;  // open after a successful login
};

// Logs USER as sent, PASS only as "PASS ********", and every reply (the greeting too) through log.
LoginResult Pop3LogIn(const Pop3Account& account, int* run_flag, const Pop3Log& log);

}  // namespace velnor
