/*
 * Carries the client side of an SMTP conversation: connecting, exchanging commands and replies,
 * opening a session and preparing message text for DATA. A caller connects first, then runs
 * GreetSmtpSession, or OpenSmtpSession to have MAIL FROM sent as well; both work through the
 * client's Send and ReadReply and judge each reply by its code. The client keeps the last reply,
 * and once a read has failed it keeps that failure for the rest of its life. DotStuffer stands
 * apart from the connection and carries line state from one chunk to the next.
 */
#include "velnor/smtp_client.h"

#include "velnor/address.h"
#include "platform/base64.h"
#include "velnor/mail_hosts.h"
#include "velnor/reply_reader.h"
#include "velnor/smtp_reply.h"
#include "velnor/text_util.h"

#include <algorithm>

namespace velnor {

bool SmtpClient::ConnectPlain(Ipv4Address address, int port, int* error) {
  ConnectResult result = velnor::ConnectPlain(address, port, run_flag_, timeouts_.connect_seconds);
  // error is written on success too, so the return value, not error, tells whether the connection
  // is open.
  if (error) *error = result.error;
  connection_ = std::move(result.connection);
  return connection_.IsOpen();
}

bool SmtpClient::ConnectTls(std::string_view host, int port, std::string* refusal) {
  ConnectResult result = velnor::ConnectTls(host, port, run_flag_, timeouts_.connect_seconds);
  if (refusal) *refusal = std::move(result.certificate_refusal);
  connection_ = std::move(result.connection);
  return connection_.IsOpen();
}

bool SmtpClient::Send(std::string_view text) {
  return connection_.WriteString(text, run_flag_, timeouts_.send_seconds);
}

bool SmtpClient::ReadReply(SmtpWait wait, const ReplyLineSink& each_line) {
  // After a failed read the connection is closed, so later reads return the first failure's text
  // at once instead of waiting again or replacing the cause.
  if (!given_up_.empty()) {
    reply_ = given_up_;
    return false;
  }
  // Indexed by the value of SmtpWait, so the order here must stay that of its enumerators.
  const int seconds[] = {timeouts_.greeting_seconds, timeouts_.command_seconds, timeouts_.data_start_seconds,
                         timeouts_.data_end_seconds};
  const int deadline = seconds[static_cast<int>(wait)];
  // The idle limit is the same for each kind of wait; the deadline varies with it, and only the
  // end of data may get a grace after a stop, when the server may already be taking the message.
  ReplyLimits limits{std::chrono::seconds(timeouts_.read_seconds), std::chrono::seconds(deadline),
                     timeouts_.reply_bytes,
                     wait == SmtpWait::kDataEnd ? timeouts_.data_end_stop_grace : std::chrono::milliseconds(0)};
  Failure failure = ReadSmtpReply(connection_, run_flag_, limits, &reply_, each_line);
  if (failure == Failure::kNone) return true;
  switch (failure) {
    case Failure::kTimeout:
      reply_ = FailureText(failure, {std::to_string(timeouts_.read_seconds)});
      break;
    case Failure::kDeadline:
      reply_ = FailureText(failure, {std::to_string(deadline)});
      break;
    case Failure::kTooLong:
      reply_ = FailureText(failure, {std::to_string(timeouts_.reply_bytes)});
      break;
    default:
      reply_ = FailureText(failure);
  }
  // Must be set before any later read: callers go on reading after a failure, and this text is
  // what they then judge and log.
  given_up_ = reply_;
  connection_.Close();
  return false;
}

bool SmtpClient::Exchange(std::string_view command, std::string_view code, SmtpWait wait, std::string* error) {
  // A failed send still reads: a server that refuses and closes may have answered already.
  Send(command);
  // reply_ now holds the server's last line or the failure's text, so the check below handles both
  // alike.
  ReadReply(wait);
  return CheckSmtpReply(code, reply_, error) == 1;
}

// Orders the two login lines by what the server asks for first: a decoded prompt starting with
// "password", in any case, puts the password first, and anything else, an empty prompt included,
// puts the user first.
std::pair<LoginCredential, LoginCredential> LoginCredentials(std::string_view prompt_reply, std::string_view user,
                                                             std::string_view password) {
  // The text starts after the code and its separator, four characters as in "334 "; a shorter
  // reply counts as an empty prompt.
  std::string prompt = prompt_reply.size() > 4 ? platform::Base64Decode(prompt_reply.substr(4)) : std::string();
  prompt.resize(std::char_traits<char>::length(prompt.c_str()));  // the text ends at a zero byte
  // The log names the user on the first line and stars on the second, whichever goes first.
  std::string user_text = platform::Base64Encode(user), password_text = platform::Base64Encode(password);
  std::string user_name(user);
  if (StartsWithNoCase(prompt, "password"))
    return {{password_text + "\r\n", "******** [" + user_name + "]"}, {user_text + "\r\n", user_text + " [*******]"}};
  return {{user_text + "\r\n", user_text + " [" + user_name + "]"}, {password_text + "\r\n", "******** [*******]"}};
}

std::string HeloName(std::string_view given, std::initializer_list<std::string_view> mailboxes) {
  if (!given.empty()) return std::string(given);
  // The first mailbox that yields a domain wins, so the order of the list is the order of
  // preference.
  for (std::string_view mailbox : mailboxes)
    if (std::string domain = AddressDomain(mailbox); !domain.empty()) return domain;
  return ComputerName();
}

// The session functions put these values on their command lines as they are, so this check has to
// come before them.
std::string CheckOpeningArguments(const SmtpOpening& opening) {
  std::string refusal = CheckCommandArgument(opening.authenticate || opening.extended ? "EHLO" : "HELO", opening.helo);
  if (refusal.empty()) refusal = CheckCommandArgument("MAIL FROM", opening.mail_from);
  return refusal;
}

bool OffersPipelining(std::string_view ehlo_line) {
  if (ehlo_line.size() < 4) return false;
  // Skips the code and its separator, then compares up to the first space, so "250-PIPELINING" and
  // "250 pipelining" both match while "250-PIPELININGX" does not.
  std::string_view rest = ehlo_line.substr(4);
  return EqualsNoCase(rest.substr(0, rest.find(' ')), "PIPELINING");
}

Failure GreetSmtpSession(SmtpClient& client, const SmtpOpening& opening, const ExchangeLog& log, std::string* error,
                         bool* pipelining) {
  *pipelining = false;
  // shown replaces the command in the log, which keeps the encoded password out of it.
  auto exchange = [&](std::string_view command, std::string_view code, std::string_view shown = {}) {
    bool ok = client.Exchange(command, code, SmtpWait::kCommand, error);
    if (log) log(shown.empty() ? command : shown, client.reply(), ok);
    return ok;
  };

  client.ReadReply(SmtpWait::kGreeting);
  bool greeted = CheckSmtpReply("220", client.reply(), error) == 1;
  if (log) log({}, client.reply(), greeted);
  if (!greeted) return Failure::kGreeting;

  // Logging in needs EHLO, so HELO comes first only when neither login nor extensions are wanted.
  bool helo = !opening.authenticate && !opening.extended;
  if (!helo) {
    const std::string ehlo = "EHLO " + opening.helo + "\r\n";
    client.Send(ehlo);
    // The first line names the server; each later one offers an extension.
    int lines = 0;
    client.ReadReply(SmtpWait::kCommand, [&](std::string_view line) {
      if (lines++ > 0 && OffersPipelining(line)) *pipelining = true;
    });
    // A reply starting with 5 leads to HELO on the same connection, but not when a login is
    // wanted: that case fails as kEhloRefused.
    helo = !opening.authenticate && client.reply().starts_with('5');
    bool ok = helo || CheckSmtpReply("250", client.reply(), error) == 1;
    // A server that does not know EHLO is no failure: that shows only when every exchange does.
    if (log) log(ehlo, client.reply(), ok);
    if (!ok) return Failure::kEhloRefused;
    // A refused EHLO may still have listed extensions on its later lines; they must not count
    // after HELO.
    if (helo) *pipelining = false;
  }
  if (helo) {
    if (!exchange("HELO " + opening.helo + "\r\n", "250")) return Failure::kHeloRefused;
  } else if (opening.authenticate) {
    if (!exchange("AUTH LOGIN\r\n", "334")) return Failure::kAuthLoginRefused;
    // The reply to AUTH LOGIN holds the first prompt, so it has to be used before the next
    // exchange overwrites it.
    auto [first, second] = LoginCredentials(client.reply(), opening.user, opening.password);
    if (!exchange(first.line, "334", first.log)) return Failure::kUserRefused;
    if (!exchange(second.line, "235", second.log)) return Failure::kPasswordRefused;
  }
  return Failure::kNone;
}

Failure OpenSmtpSession(SmtpClient& client, const SmtpOpening& opening, const ExchangeLog& log, std::string* error) {
  bool pipelining = false;
  if (Failure failure = GreetSmtpSession(client, opening, log, error, &pipelining); failure != Failure::kNone)
    return failure;
  const std::string mail = "MAIL FROM:<" + opening.mail_from + ">\r\n";
  bool ok = client.Exchange(mail, "250", SmtpWait::kCommand, error);
  if (log) log(mail, client.reply(), ok);
  return ok ? Failure::kNone : Failure::kMailFromRefused;
}

// Makes each line end CR LF and doubles a dot at a line's start, whatever the chunk borders. The
// chunks "a\r" and "\n.b" give "a", with the CR held back, and then "\r\n..b".
std::string DotStuffer::Stuff(std::string_view chunk) {
  std::string out;
  out.reserve(chunk.size() + chunk.size() / 64 + 2);
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  while (p != end) {
    const char c = *p;
    // A held CR becomes a full line end whatever follows; an LF right after it belongs to the same
    // end and is dropped, so CR LF does not turn into two.
    if (pending_cr_) {
      pending_cr_ = false;
      out += "\r\n";
      at_line_start_ = true;
      if (c == '\n') {
        ++p;
        continue;
      }
    }
    if (c == '\r' || c == '\n') {
      if (c == '\n') {
        out += "\r\n";
        at_line_start_ = true;
      } else {
        pending_cr_ = true;
      }
      ++p;
      continue;
    }
    if (at_line_start_ && c == '.') out += '.';
    at_line_start_ = false;
    // The rest of the line goes as it is, in one piece.
    const char* line_end = std::find_if(p, end, [](char b) { return b == '\r' || b == '\n'; });
    out.append(p, line_end);
    p = line_end;
  }
  return out;
}

// Completes an unfinished line before the dot: after "a" or "a\r" the line end comes first, after
// "a\r\n" the dot line alone is enough. It leaves the state as it is, so a new message needs a new
// DotStuffer.
std::string_view DotStuffer::Terminator() const {
  return pending_cr_ || !at_line_start_ ? "\r\n.\r\n" : ".\r\n";
}

}  // namespace velnor
