#include "velnor/send_mail.h"

#include "velnor/address.h"
#include "velnor/mail_hosts.h"
#include "velnor/mail_record.h"
#include "velnor/session_log.h"
#include "velnor/smtp_reply.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

#include "platform/file_io.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace velnor {
namespace {

constexpr int kDirectPort = 25;
constexpr size_t kChunkSize = 4096;
// Commands written ahead of their replies at most, so that replies nobody reads yet cannot fill both sides' buffers
// while the rest of a long recipient list is written.
constexpr size_t kPipelineWindow = 100;

// The private copy a send works on without the table's lock, with what it needs beside it.
struct Delivery {
  SmtpSession session;
  bool relay = false;
  int encode_result = 0;
  std::string message_file;
  bool in_memory = false;  // the message is encoded, not read from message_file
  std::string encoded;
  int verbose = 0;
  platform::WindowHandle window = 0;
  SmtpTimeouts timeouts;
  int* run_flag = nullptr;
  std::string error;  // what went wrong, collected over the attempts
  int delivered = 0;
  std::string joined;  // a log text put together from pieces; its room serves line after line

  void Log(std::string_view tag, std::string_view text) { WriteSessionLog(tag, text, window, &session.log); }
  template <class... Pieces>
  void LogJoined(std::string_view tag, const Pieces&... pieces) {
    joined.clear();
    (joined.append(pieces), ...);
    Log(tag, joined);
  }
  void Separator() { WriteSessionLog("", "", window, nullptr); }
};

std::string Summary(const std::vector<std::string>& recipients) {
  std::string text = "Send => ";
  for (const std::string& r : recipients) text += r + ", ";
  while (!text.empty() && (text.back() == ',' || IsSpace(text.back()))) text.pop_back();
  return text;
}

// The reason a record cannot be sent, or "" when it can (and then *file is the open message file).
std::string CheckRecord(const Delivery& d, const SmtpOpening& opening, platform::File* file) {
  const std::vector<std::string>& recipients = d.session.recipients;
  if (recipients.empty()) return FailureText(Failure::kNoRecipients);
  if (!d.relay) {
    std::string domain = AddressDomain(recipients[0]);
    for (const std::string& r : recipients)
      if (!EqualsNoCase(AddressDomain(r), domain)) return FailureText(Failure::kMixedDomains, {recipients[0], r});
  }
  if (d.encode_result == -1) return FailureText(Failure::kEncodeFailed);
  // Opened now and kept open: a file that exists at the check is the file that is sent.
  if (!d.in_memory) {
    if (file->Open(d.message_file, platform::kOpenRead) != 0) return FailureText(Failure::kNoMessageFile, {d.message_file});
  }
  if (std::string refusal = CheckOpeningArguments(opening); !refusal.empty()) return refusal;
  for (const std::string& r : recipients)
    if (std::string refusal = CheckCommandArgument("RCPT TO", r); !refusal.empty()) return refusal;
  return {};
}

SmtpOpening Opening(const Delivery& d) {
  const SmtpSession& s = d.session;
  SmtpOpening opening;
  opening.helo = d.relay ? HeloName(s.helo_name, {s.relay_mailbox, s.sender}) : HeloName(s.helo_name, {s.sender});
  opening.authenticate = d.relay && s.authentication;
  opening.user = s.user;
  opening.password = s.password;
  opening.mail_from = d.relay ? s.relay_mailbox : s.sender;
  opening.extended = true;
  return opening;
}

// Sends a message held in memory as DATA, its end and then tail included, in one piece; false when the connection
// broke.
bool SendMessageData(SmtpClient& client, std::string_view message, std::string_view tail) {
  DotStuffer stuffer;
  std::string out = stuffer.Stuff(message);
  out += stuffer.Terminator();
  out += tail;
  return client.Send(out);
}

// Streams the message file as DATA, tail after its end in the same last piece; false when the file could not be read
// or the connection broke.
bool SendMessageData(SmtpClient& client, platform::File& file, std::string_view tail) {
  DotStuffer stuffer;
  char chunk[kChunkSize];
  std::string out;
  // From the start at each attempt.
  for (std::uint64_t offset = 0;;) {
    const std::int64_t n = file.ReadAt(chunk, sizeof chunk, offset);
    if (n < 0) return false;
    if (n == 0) break;
    offset += static_cast<std::uint64_t>(n);
    out += stuffer.Stuff(std::string_view(chunk, static_cast<size_t>(n)));
    // The last piece waits for the terminator: a small message then goes in one send and the server reads its end
    // at once instead of waking up for it a second time.
    if (out.size() >= kChunkSize) {
      if (!client.Send(out)) return false;
      out.clear();
    }
  }
  out += stuffer.Terminator();
  out += tail;
  return client.Send(out);
}

// One attempt at one address of the recipients' domain; true when the server accepted the message.
bool Attempt(Delivery& d, std::string_view domain, const MailHostAddress& entry, const SmtpOpening& opening,
             platform::File& file) {
  SmtpSession& s = d.session;
  int port = d.relay ? s.port : kDirectPort;
  bool tls = d.relay && s.tls;
  d.LogJoined("XXXX", tls ? "SSL CONNECT " : "CONNECT ", domain, ":", std::to_string(port),
              " (", entry.host, ":", entry.address_text, ")\r\n");

  SmtpClient client(d.run_flag, d.timeouts);
  int error = 0;
  std::string refusal;
  bool connected =
      tls ? client.ConnectTls(s.relay_host, port, &refusal) : client.ConnectPlain(entry.address, port, &error);
  if (!connected) {
    std::string text =
        !tls              ? FailureText(Failure::kConnect, {SystemErrorText(error)})
        : refusal.empty() ? FailureText(Failure::kTlsConnect)
                          : FailureText(Failure::kTlsCertificate, {s.relay_host, std::to_string(port), refusal});
    d.Log("RECV", text);
    if (d.error.find(text) == std::string::npos) d.error += text;
    return false;
  }

  // Each exchange shows in the log when it failed, or always when verbose.
  auto log = [&d](std::string_view shown, std::string_view reply, bool ok) {
    if (ok && !d.verbose) return;
    if (!shown.empty()) d.Log("SEND", shown);
    d.Log("RECV", reply);
  };

  bool pipelining = false;
  if (GreetSmtpSession(client, opening, log, &d.error, &pipelining) != Failure::kNone) return false;

  // MAIL FROM, each RCPT TO and DATA. A server that offers PIPELINING gets them in groups, each reply still read
  // and judged in order; any other one command at a time.
  std::vector<std::string> commands;
  commands.reserve(s.recipients.size() + 2);
  commands.push_back("MAIL FROM:<" + opening.mail_from + ">\r\n");
  for (const std::string& r : s.recipients) commands.push_back("RCPT TO:<" + r + ">\r\n");
  commands.push_back("DATA\r\n");
  const size_t data = commands.size() - 1;
  const size_t window = pipelining ? kPipelineWindow : 1;
  size_t written = 0;
  auto write_to = [&](size_t i) {
    if (i < written) return;
    const size_t end = std::min(commands.size(), i + window);
    std::string group;
    size_t bytes = 0;
    for (size_t k = written; k < end; ++k) bytes += commands[k].size();
    group.reserve(bytes);
    for (; written < end; ++written) group += commands[written];
    client.Send(group);  // a failed send still reads: a server that refuses and closes may have answered already
  };
  auto step = [&](size_t i, std::string_view code, SmtpWait wait) {
    write_to(i);
    client.ReadReply(wait);
    bool ok = CheckSmtpReply(code, client.reply(), &d.error) == 1;
    log(commands[i], client.reply(), ok);
    return ok;
  };

  if (!step(0, "250", SmtpWait::kCommand)) return false;
  int accepted = 0;
  for (size_t i = 0; i < s.recipients.size(); ++i) {
    s.recipient_statuses[i] = step(i + 1, "250", SmtpWait::kCommand) ? 1 : 0;
    s.recipient_replies[i] = client.reply();
    accepted += s.recipient_statuses[i];
  }
  if (accepted == 0) {
    if (written > data) {
      // DATA went with the group: its refusal is expected, and then the session ends with QUIT. A server that opens
      // the data all the same (it took a recipient whose reply was not 250) loses the connection instead, which
      // drops the transaction: an empty message would reach that recipient.
      client.ReadReply(SmtpWait::kDataStart);
      log(commands[data], client.reply(), true);
      if (!client.reply().starts_with("354")) {
        client.Send("QUIT\r\n");
        client.ReadReply(SmtpWait::kCommand);
        log("QUIT\r\n", client.reply(), true);
      }
    }
    d.error = FailureText(Failure::kAllRecipientsRefused);
    d.Log("XXXX", d.error);
    return false;
  }

  if (!step(data, "354", SmtpWait::kDataStart)) return false;
  // With PIPELINING, QUIT goes with the end of data; its reply is read only after the end of data's is judged and
  // the message counted as delivered, so a failed QUIT cannot fail it. A broken stream shows in the reply to the end
  // of data.
  const std::string_view quit = "QUIT\r\n";
  const std::string_view tail = pipelining ? quit : std::string_view();
  if (d.in_memory) {
    SendMessageData(client, d.encoded, tail);
  } else {
    SendMessageData(client, file, tail);
  }
  client.ReadReply(SmtpWait::kDataEnd);
  bool queued = CheckSmtpReply("250", client.reply(), &d.error) == 1;
  if (!queued || d.verbose) {
    d.Log("SMTP", "[.]");
    d.Log("RECV", client.reply());
  }
  if (!queued) return false;
  d.delivered = 1;

  if (!pipelining) client.Send(quit);
  client.ReadReply(SmtpWait::kCommand);
  log(quit, client.reply(), CheckSmtpReply("221", client.reply(), &d.error) == 1);
  client.Close();
  d.Separator();
  return true;
}

// Moves the results back into the record, if it is still held, and marks it Sent. The record's old values go the
// other way and are freed with d, after the table's lock: every sender takes that lock many times a message.
void WriteBack(int handle, Delivery& d) {
  MailTable& table = GetMailTable();
  std::lock_guard guard(table.lock);
  MailRecord* record = MailRecordAt(FindMailRecord(handle));
  if (!record) return;
  record->state = kMailSent;
  SmtpSession& s = record->session;
  s.delivered = d.delivered;
  s.log.swap(d.session.log);
  s.result.swap(d.session.result);
  s.recipients.swap(d.session.recipients);
  s.recipient_statuses.swap(d.session.recipient_statuses);
  s.recipient_replies.swap(d.session.recipient_replies);
}

int FailSend(int handle, Delivery& d, std::string reason) {
  d.session.result = std::move(reason);
  d.Log("BGIN", Summary(d.session.recipients));
  d.Log("RSLT", d.session.result);
  d.Log("RSLT", "Sent Failed!");
  d.delivered = 0;
  WriteBack(handle, d);
  return 0;
}

}  // namespace

int SendMailWith(int handle, int verbose, platform::WindowHandle window, const SmtpTimeouts& timeouts) {
  Delivery d;
  {
    MailTable& table = GetMailTable();
    std::lock_guard guard(table.lock);
    MailRecord* record = MailRecordAt(FindMailRecord(handle));
    if (!record || record->state != kMailEncoded) return 0;
    d.session = record->session;
    d.relay = !record->session.relay_host.empty();
    d.encode_result = record->encode_result;
    d.message_file = record->message_file;
    d.in_memory = record->in_memory;
    // A record is sent once: the encoded message is not needed in it again.
    if (d.in_memory) d.encoded = std::move(record->encoded);
    record->state = kMailSending;
  }
  d.verbose = verbose;
  d.window = window;
  d.timeouts = timeouts;
  d.run_flag = SmtpRunFlag();
  SmtpSession& s = d.session;
  s.recipient_statuses.resize(s.recipients.size(), 0);
  s.recipient_replies.resize(s.recipients.size());
  s.log.reserve(s.log.size() + 512);  // the lines of a usual session, without growing step by step

  d.Log("BGIN", "======");
  platform::File file;
  const SmtpOpening opening = Opening(d);
  if (std::string reason = CheckRecord(d, opening, &file); !reason.empty()) return FailSend(handle, d, reason);

  std::string domain = AddressDomain(s.recipients[0]);
  std::vector<std::string> hosts;
  if (d.relay) {
    hosts.push_back(s.relay_host);
  } else {
    int found = LookupMailHosts(domain, &hosts, d.run_flag);
    if (found == -1) return FailSend(handle, d, FailureText(Failure::kNoMxDomain, {s.recipients[0]}));
    if (found == 0) return FailSend(handle, d, FailureText(Failure::kMxLookup, {s.recipients[0]}));
  }
  std::vector<MailHostAddress> addresses;
  for (const std::string& host : hosts) AppendHostAddresses(host, &addresses, d.run_flag);
  if (addresses.empty()) return FailSend(handle, d, FailureText(Failure::kMxResolve, {domain}));

  for (const std::string& r : s.recipients)
    if (d.relay) d.LogJoined("BGIN", "SMTP => ", r, " via ", s.relay_host, "\r\n");
    else d.LogJoined("BGIN", "Send => ", r, "\r\n");
  d.Separator();

  d.error = s.result;
  for (const MailHostAddress& entry : addresses) {
    if (!IsRunning(d.run_flag)) break;
    if (Attempt(d, domain, entry, opening, file)) break;
    d.Separator();
  }

  for (size_t i = 0; i < s.recipients.size(); ++i)
    if (d.delivered && s.recipient_statuses[i]) d.LogJoined("RSLT", "Sent OK => ", s.recipients[i]);
  for (size_t i = 0; i < s.recipients.size(); ++i) {
    if (d.delivered && s.recipient_statuses[i]) continue;
    const std::string& reply = s.recipient_replies[i];
    if (reply.empty()) d.LogJoined("RSLT", "Sent FAILED => ", s.recipients[i]);
    else d.LogJoined("RSLT", "Sent FAILED => ", s.recipients[i], " (", reply, ")");
  }
  std::string result;
  for (size_t i = 0; i < d.error.size(); ++i) {
    if (d.error.compare(i, 2, "\r\n") == 0) {
      result += ' ';
      ++i;
    } else {
      result += d.error[i];
    }
  }
  s.result = d.delivered ? "Sent Successfully!" : result;
  d.Log("RSLT", s.result);
  WriteBack(handle, d);
  return d.delivered;
}

}  // namespace velnor

VELNOR_API int SendMail(int handle, int verbose, std::uintptr_t window) {
  return velnor::SendMailWith(handle, verbose, window, velnor::SmtpTimeouts{});
}
