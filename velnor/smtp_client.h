// The pieces of an SMTP conversation that delivery and the account test share: one connection (plain or implicit
// TLS) with command/reply exchanges held to RFC 5321's reply times, the session opening from the greeting to MAIL
// FROM with its HELO name, and the DATA transparency rule.
#pragma once

#include "velnor/connection.h"
#include "velnor/failure.h"
#include "velnor/reply_reader.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace velnor {

// Which of the reply times of RFC 5321 4.5.3.2 a reply is held to.
enum class SmtpWait { kGreeting, kCommand, kDataStart, kDataEnd };

struct SmtpTimeouts {
  int connect_seconds = kConnectTimeoutSeconds;
  int read_seconds = kReadTimeoutSeconds;  // per wait for a reply line
  int send_seconds = kSendTimeoutSeconds;  // per wait for the socket to take data
  // Each reply as a whole: the greeting; HELO, EHLO, AUTH, MAIL, RCPT and QUIT; DATA; the end of data.
  int greeting_seconds = 300;
  int command_seconds = 300;
  int data_start_seconds = 120;
  int data_end_seconds = 600;
  size_t reply_bytes = 65536;  // the most one reply may hold, all its lines together
  // A stop while the server takes the message waits this long for its verdict, so that a message it accepted is not
  // taken for one it did not.
  std::chrono::milliseconds data_end_stop_grace{500};
};

class SmtpClient {
 public:
  SmtpClient(int* run_flag, const SmtpTimeouts& timeouts) : run_flag_(run_flag), timeouts_(timeouts) {}

  // Plain TCP; on failure *error is the errno value.
  bool ConnectPlain(Ipv4Address address, int port, int* error);
  // Implicit TLS to a host name or dotted address; *refusal, when given, receives why the server's certificate was
  // refused ("" when it was not).
  bool ConnectTls(std::string_view host, int port, std::string* refusal = nullptr);

  bool Send(std::string_view text);
  // Reads one reply (to its last line) into reply(). A reply that does not come whole is stood in for by a text
  // saying why ("Connection closed by the server", "No reply within 60 s", ...), which matches no reply code, and
  // the connection is closed: whatever the server sends later belongs to no command. Later replies are stood in for
  // by the same text. each_line, when given, sees every line of the reply.
  bool ReadReply(SmtpWait wait, const ReplyLineSink& each_line = {});
  // Sends the command, reads the reply and checks its code; a mismatch is appended to *error (CheckSmtpReply).
  bool Exchange(std::string_view command, std::string_view code, SmtpWait wait, std::string* error);

  const std::string& reply() const { return reply_; }
  void Close() { connection_.Close(); }

 private:
  Connection connection_;
  int* run_flag_;
  SmtpTimeouts timeouts_;
  std::string reply_;
  std::string given_up_;  // why the connection was closed after a reply that did not come whole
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

// The name a session announces: the one given, else the domain of the first of the mailboxes that has one, else
// this computer's name.
std::string HeloName(std::string_view given, std::initializer_list<std::string_view> mailboxes);

// What a session opens with: EHLO and AUTH LOGIN when authenticating, else HELO (or EHLO); then MAIL FROM.
struct SmtpOpening {
  std::string helo;
  bool authenticate = false;
  std::string user;
  std::string password;
  std::string mail_from;
  // EHLO without AUTH too, to learn whether the server takes commands in groups; HELO after all when the server
  // refuses EHLO with a 5xx reply (it does not know the extended protocol).
  bool extended = false;
};

// "" when every argument of the opening may go on a command line; else the refusal (CheckCommandArgument).
std::string CheckOpeningArguments(const SmtpOpening& opening);

// One exchange of the opening for the session log: the command as it may be shown (the greeting has none; a
// password never appears), the reply, and whether its code was the one expected.
using ExchangeLog = std::function<void(std::string_view shown, std::string_view reply, bool ok)>;

// Reads the greeting, then EHLO and AUTH LOGIN or HELO. kNone when every step passed, else the step that failed:
// kGreeting, kEhloRefused, kHeloRefused, kAuthLoginRefused, kUserRefused or kPasswordRefused; its reply is added to
// *error (CheckSmtpReply). *pipelining tells whether the reply to EHLO offered PIPELINING (RFC 2920). log may be
// empty.
Failure GreetSmtpSession(SmtpClient& client, const SmtpOpening& opening, const ExchangeLog& log, std::string* error,
                         bool* pipelining);

// GreetSmtpSession, then MAIL FROM (kMailFromRefused), one command at a time.
Failure OpenSmtpSession(SmtpClient& client, const SmtpOpening& opening, const ExchangeLog& log, std::string* error);

// True for a line of a reply to EHLO that offers PIPELINING: its keyword after the code, in any case.
bool OffersPipelining(std::string_view ehlo_line);

// Message data on the wire: every line ends with CR LF whatever the data holds (a bare LF or a bare CR becomes
// CR LF), a "." that starts a line is doubled, and the end of data is ".\r\n" on a line of its own. So no data can
// end DATA early or carry a command.
class DotStuffer {
 public:
  std::string Stuff(std::string_view chunk);
  // The end of data, after a last line end when the data did not end with one.
  std::string_view Terminator() const;

 private:
  bool at_line_start_ = true;
  bool pending_cr_ = false;  // the last byte was a CR: an LF after it, in this chunk or the next, ends no other line
};

}  // namespace velnor
