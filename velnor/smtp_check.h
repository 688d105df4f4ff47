// The SMTP account test: connect, greet, log in when asked to, name the sender and quit, without sending a message.
// SMTPTest (velnor.h) is SmtpAccountTest with the standard time-outs.
#pragma once

#include "velnor/failure.h"
#include "velnor/smtp_client.h"

#include <string>

namespace velnor {

struct SmtpAccount {
  std::string sender;
  std::string server;
  int port = 25;
  int tls = 0;
  int authentication = 0;
  std::string user;
  std::string password;
  std::string helo;
};

// kNone when every step passed, else the step that failed; *output receives its text (after a pass, the reply to
// QUIT when that was not 221). A HELO name or sender that cannot go on a command line is refused at its step
// before anything is sent.
Failure SmtpAccountTest(const SmtpAccount& account, const SmtpTimeouts& timeouts, std::string* output);

// SMTPTest's result for a failure: 1 passed; -1 no server or it does not resolve; -2 connect or greeting failed;
// -3 EHLO/HELO, -4 AUTH LOGIN, -5 first credential, -6 second credential, -7 MAIL FROM refused.
int AccountTestResult(Failure failure);

}  // namespace velnor
