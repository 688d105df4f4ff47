// The pieces of an SMTP conversation that delivery and the account test share: one connection (plain or implicit
// TLS) with command/reply exchanges, the AUTH LOGIN credentials, and the DATA transparency rule.
#pragma once

#include "velnor/connection.h"

#include <string>
#include <string_view>
#include <utility>

namespace velnor {

struct SmtpTimeouts {
  int connect_seconds = kConnectTimeoutSeconds;
  int read_seconds = kReadTimeoutSeconds;  // per wait for a reply line
  int send_seconds = kSendTimeoutSeconds;  // per wait for the socket to take data
};

class SmtpClient {
 public:
  SmtpClient(int* run_flag, const SmtpTimeouts& timeouts) : run_flag_(run_flag), timeouts_(timeouts) {}

  // Plain TCP; on failure *error is the errno value.
  bool ConnectPlain(Ipv4Address address, int port, int* error);
  // Implicit TLS to a host name or dotted address.
  bool ConnectTls(std::string_view host, int port);

  bool Send(std::string_view text);
  // Reads one reply (to its last line) into reply(). A reply that never comes is stood in for by a text saying
  // why: "Connection closed by the server" or "No reply within N s".
  bool ReadReply();
  // Sends the command, reads the reply and checks its code; a mismatch is appended to *error (CheckSmtpReply).
  bool Exchange(std::string_view command, std::string_view code, std::string* error);

  const std::string& reply() const { return reply_; }
  void Close() { connection_.Close(); }

 private:
  Connection connection_;
  int* run_flag_;
  SmtpTimeouts timeouts_;
  std::string reply_;
};

// One AUTH LOGIN credential: the line to send (base64 and CR LF) and its text for the session log, in which a
// password never appears, not even in base64.
struct LoginCredential {
  std::string line;
  std::string log;
};

// The two credentials in the order the server's first prompt (the reply to AUTH LOGIN, "334 " and base64) asks for
// them: the password first only when that prompt starts with "password", ignoring case.
std::pair<LoginCredential, LoginCredential> LoginCredentials(std::string_view prompt_reply, std::string_view user,
                                                             std::string_view password);

// Message data on the wire: a "." that starts a line is doubled, and the end of data is ".\r\n" on a line of its
// own. Lines end with CR LF.
class DotStuffer {
 public:
  std::string Stuff(std::string_view chunk);
  // ".\r\n" when the data so far ended a line (or there was none), else "\r\n.\r\n".
  std::string_view Terminator() const { return at_line_start_ ? ".\r\n" : "\r\n.\r\n"; }

 private:
  bool at_line_start_ = true;
  bool after_cr_ = false;
};

}  // namespace velnor
