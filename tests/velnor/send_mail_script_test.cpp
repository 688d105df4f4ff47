// SendMail against servers that misbehave in scripted ways, and records that cannot be sent.
#include "platform/base64.h"
#include "velnor/mail_record.h"
#include "velnor/send_mail.h"
#include "velnor/reply_reader.h"
#include "velnor/smtp_reply.h"
#include "velnor/velnor.h"

#include "tests/velnor/mail_fixture.h"
#include "tests/velnor/smtp_peers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

using namespace velnor;
using platform::Base64Encode;
using test::LogLines;
using Lines = std::vector<std::string>;

namespace {

// The message ends with its own CR LF, so the closing ".\r\n" can be appended to it directly in
// kData and in the grouped cases. A text without a last line end would make those expected bytes
// wrong.
const std::string kMessage = "Subject: t\r\n\r\nhello\r\n";
// The order matters: statuses, replies and the RCPT TO lines of kRcpts follow it index by index.
// All three share the domain x.test, which the expected connect line names.
const Lines kRecipients = {"a@x.test", "b@x.test", "c@x.test"};
const std::string kEhlo = "EHLO client.test\r\n";
const std::string kHelo = "HELO client.test\r\n";
const std::string kMail = "MAIL FROM:<me@sender.test>\r\n";
const std::string kRcpts = "RCPT TO:<a@x.test>\r\nRCPT TO:<b@x.test>\r\nRCPT TO:<c@x.test>\r\n";
const std::string kData = "DATA\r\n" + kMessage + ".\r\n";
const std::string kGreeting = ">220 peer ready\r\n";
const std::string kOk = ">250 ok\r\n";
// A reply to EHLO that offers PIPELINING, and the commands that then go as one group.
const std::string kPipelining = ">250-peer\r\n250-PIPELINING\r\n250 8BITMIME\r\n";
// These are the same bytes that go out one command at a time, so the client's bytes alone cannot
// show grouping. The scripts show it: with "<until:" and this text the server gives no reply
// before DATA has come, which a client waiting for the reply to MAIL FROM would never send.
const std::string kGroup = kMail + kRcpts + "DATA\r\n";
// The first CR LF here is the last line end of the message itself. The grouped scripts append
// "QUIT\r\n" to it, so the server answers the data only once QUIT is there too.
const std::string kDataEnd = "\r\n.\r\n";

// One scripted conversation with everything it must leave behind. The cases fill it by position,
// so a case that changes a late field has to spell out the ones before it: the one that wants
// verbose 1 writes 0, 5, false, 5, 65536, 1. A new field belongs at the end, with a default.
struct ScriptCase {
  const char* name;
  Lines script;
  // Since this is the whole stream, it also proves what was not sent. After a refused MAIL FROM,
  // for example, it is kEhlo + kMail, with no RCPT TO and no QUIT.
  std::string client_bytes;  // everything the client sent
  // It is 1 once the server has accepted the message for at least one recipient. A refused or
  // missing reply to QUIT leaves it at 1.
  int result;
  // One entry for each recipient, 1 where RCPT TO was accepted, whatever came of the message: with
  // DATA refused the statuses are {1, 1, 1} and the result is 0.
  std::vector<int> statuses;
  // The reply each recipient got to RCPT TO, or an empty string where the conversation ended
  // before such a reply counted.
  Lines replies;
  std::string overall;
  Lines log;  // after the lines every send starts with
  int authentication = 0;
  // This bounds the wait for a server that sends nothing, while deadline bounds a reply that has
  // begun but does not finish. The silent server sets this one to 1 and the dripping ones set the
  // other, and the error texts differ accordingly.
  int read_timeout = 5;
  // Needed where the client may write more before it notices the failure, as when the server
  // closes in the middle of the data: how much of the message arrives is then not fixed.
  bool bytes_prefix = false;  // the client's bytes only start with client_bytes
  int deadline = 5;           // every reply's overall time, in seconds
  // The longest reply accepted. The endless replies lower it to 4096, and that number appears in
  // the error text they expect.
  size_t reply_bytes = 65536;
  // With 0 the log shows a command and its reply only when they went wrong, then the results. With
  // 1 every exchange is logged, as the case of the whole grouped conversation spells out.
  int verbose = 0;
};

// The server's side of a whole good conversation after the greeting, from EHLO to QUIT, one command at a time.
Lines GoodRest(const std::string& quit_reply = ">221 bye\r\n") {
  // The five kOk replies answer EHLO, MAIL FROM and the three RCPT TO, so the list is tied to the
  // length of kRecipients. None of them offers PIPELINING, which keeps the client to one command
  // at a time. After a 502 to EHLO the same list serves with HELO as its first command.
  return {"<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", ">354 go\r\n", "<DATA", ">250 queued\r\n", "<",
          quit_reply};
}

// The first list is taken by value, so the copy is extended and the caller's list, such as the
// shared log start in Conversations, stays as it was.
Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The result lines of a send that reached nobody: one for each recipient in order, then the
// overall text. The replies must hold an entry for each of kRecipients, which is why cases without
// any pass three empty strings and not an empty list.
Lines FailedLines(const Lines& replies, const std::string& overall) {
  Lines out;
  for (size_t i = 0; i < kRecipients.size(); ++i)
    out.push_back("RSLT: Sent FAILED => " + kRecipients[i] + (replies[i].empty() ? "" : " (" + replies[i] + ")"));
  out.push_back("RSLT: " + overall);
  return out;
}

std::vector<ScriptCase> Cases() {
  // These are encoded from the same user name and password that Conversations hands to
  // SetSmtpRelay. Change one place and the AUTH LOGIN case fails until the other follows.
  const std::string user = Base64Encode("me@sender.test"), pass = Base64Encode("pw");
  // 1504 characters in all. The case that uses it as the reply to a recipient expects only the
  // first kSmtpReplyRoom of them in the record, and the conversation to go on as after any 250.
  const std::string long_reply = "250 " + std::string(1500, 'a');
  // For conversations that end before any recipient is judged. The refused MAIL FROM in a group
  // uses it too: the 503 replies to RCPT TO that follow are not recorded for the recipients.
  const Lines none = {"", "", ""};
  const Lines oks = {"250 ok", "250 ok", "250 ok"};
  // The complete tail of the log for a send that went well at verbose 0. A 502 to EHLO followed by
  // a good HELO adds nothing to it.
  const Lines sent = {"RSLT: Sent OK => a@x.test", "RSLT: Sent OK => b@x.test", "RSLT: Sent OK => c@x.test",
                      "RSLT: Sent Successfully!"};
  // In a script, entries with ">" are what the server sends and those with "<" are what it takes
  // in, so the two must alternate as the client really behaves. A case that stops at "wait"
  // expects the client to give up by itself, and its client_bytes end with the last command sent.
  // The overall text "All RCPTTO failed. " keeps its trailing blank in the record and the RSLT
  // line, but the XXXX line has none.
  return {
      {"greeting refused", {">554 no service here\r\n", "wait"}, "", 0, {0, 0, 0}, none, "554 no service here",
       Concat({"RECV: 554 no service here"}, FailedLines(none, "554 no service here"))},
      {"EHLO refused", {kGreeting, "<", ">421 too busy\r\n", "wait"}, kEhlo, 0, {0, 0, 0}, none, "421 too busy",
       Concat({"SEND: EHLO client.test", "RECV: 421 too busy"}, FailedLines(none, "421 too busy"))},
      {"EHLO unknown: HELO after it", Concat({kGreeting, "<", ">502 5.5.2 what\r\n"}, GoodRest()),
       kEhlo + kHelo + kMail + kRcpts + kData + "QUIT\r\n", 1, {1, 1, 1}, oks, "Sent Successfully!", sent},
      {"EHLO unknown and HELO refused", {kGreeting, "<", ">500 what\r\n", "<", ">550 not you\r\n", "wait"},
       kEhlo + kHelo, 0, {0, 0, 0}, none, "550 not you",
       Concat({"SEND: HELO client.test", "RECV: 550 not you"}, FailedLines(none, "550 not you"))},
      {"MAIL FROM refused", {kGreeting, "<", kOk, "<", ">451 try later\r\n", "wait"}, kEhlo + kMail, 0, {0, 0, 0},
       none, "451 try later",
       Concat({"SEND: MAIL FROM:<me@sender.test>", "RECV: 451 try later"}, FailedLines(none, "451 try later"))},
      {"one recipient of three refused",
       {kGreeting, "<", kOk, "<", kOk, "<", ">250 a ok\r\n", "<", ">550 no b\r\n", "<", ">250 c ok\r\n", "<",
        ">354 go\r\n", "<DATA", ">250 queued\r\n", "<", ">221 bye\r\n"},
       kEhlo + kMail + kRcpts + kData + "QUIT\r\n", 1, {1, 0, 1}, {"250 a ok", "550 no b", "250 c ok"},
       "Sent Successfully!",
       {"SEND: RCPT TO:<b@x.test>", "RECV: 550 no b", "RSLT: Sent OK => a@x.test", "RSLT: Sent OK => c@x.test",
        "RSLT: Sent FAILED => b@x.test (550 no b)", "RSLT: Sent Successfully!"}},
      {"every recipient refused",
       {kGreeting, "<", kOk, "<", kOk, "<", ">550 no a\r\n", "<", ">550 no b\r\n", "<", ">551 no c\r\n", "wait"},
       kEhlo + kMail + kRcpts, 0, {0, 0, 0}, {"550 no a", "550 no b", "551 no c"}, "All RCPTTO failed. ",
       Concat({"SEND: RCPT TO:<a@x.test>", "RECV: 550 no a", "SEND: RCPT TO:<b@x.test>", "RECV: 550 no b",
               "SEND: RCPT TO:<c@x.test>", "RECV: 551 no c", "XXXX: All RCPTTO failed."},
              FailedLines({"550 no a", "550 no b", "551 no c"}, "All RCPTTO failed. "))},
      {"DATA refused", {kGreeting, "<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", ">554 no data\r\n", "wait"},
       kEhlo + kMail + kRcpts + "DATA\r\n", 0, {1, 1, 1}, oks, "554 no data",
       Concat({"SEND: DATA", "RECV: 554 no data"}, FailedLines(oks, "554 no data"))},
      {"end of data refused",
       {kGreeting, "<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", ">354 go\r\n", "<DATA",
        ">552 too big\r\n", "wait"},
       kEhlo + kMail + kRcpts + kData, 0, {1, 1, 1}, oks, "552 too big",
       Concat({"SMTP: [.]", "RECV: 552 too big"}, FailedLines(oks, "552 too big"))},
      {"connection dropped in the data",
       {kGreeting, "<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", ">354 go\r\n", "close"},
       kEhlo + kMail + kRcpts + "DATA\r\n", 0, {1, 1, 1}, oks, "Connection closed by the server",
       Concat({"SMTP: [.]", "RECV: Connection closed by the server"}, FailedLines(oks, "Connection closed by the server")),
       0, 5, true},
      {"connection closed after the greeting", {kGreeting, "<", "close"}, kEhlo, 0, {0, 0, 0}, none,
       "Connection closed by the server",
       Concat({"SEND: EHLO client.test", "RECV: Connection closed by the server"},
              FailedLines(none, "Connection closed by the server"))},
      {"silent server", {"wait"}, "", 0, {0, 0, 0}, none, "No reply within 1 s",
       Concat({"RECV: No reply within 1 s"}, FailedLines(none, "No reply within 1 s")), 0, 1},
      {"multi-line and over-long replies",
       {">220-peer\r\n220-more about us\r\n220 ready\r\n", "<", ">250-peer\r\n250 ok\r\n", "<", kOk, "<",
        ">" + long_reply + "\r\n", "<", ">250-b\r\n250 b ok\r\n", "<", kOk, "<", ">354 go\r\n", "<DATA",
        ">250-queued\r\n250 as 1\r\n", "<", ">221 bye\r\n"},
       kEhlo + kMail + kRcpts + kData + "QUIT\r\n", 1, {1, 1, 1},
       {long_reply.substr(0, kSmtpReplyRoom), "250 b ok", "250 ok"}, "Sent Successfully!", sent},
      {"QUIT refused", Concat({kGreeting}, GoodRest(">500 what\r\n")),
       kEhlo + kMail + kRcpts + kData + "QUIT\r\n", 1, {1, 1, 1}, oks, "Sent Successfully!",
       Concat({"SEND: QUIT", "RECV: 500 what"}, sent)},
      {"AUTH LOGIN asking for the password first",
       {kGreeting, "<", ">250-peer\r\n250 AUTH LOGIN\r\n", "<", ">334 UGFzc3dvcmQ6\r\n", "<", ">334 VXNlcm5hbWU6\r\n",
        "<", ">235 ok\r\n", "<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", ">354 go\r\n", "<DATA", ">250 queued\r\n",
        "<", ">221 bye\r\n"},
       "EHLO client.test\r\nAUTH LOGIN\r\n" + pass + "\r\n" + user + "\r\n" + kMail + kRcpts + kData + "QUIT\r\n", 1,
       {1, 1, 1}, oks, "Sent Successfully!", sent, 1},
      // Replies that drip in or never end give up the attempt at their deadline or size bound.
      {"dripped greeting", {"drip>220 a greeting that comes a byte at a time\r\n"}, "", 0, {0, 0, 0}, none,
       "Reply not complete within 1 s",
       Concat({"RECV: Reply not complete within 1 s"}, FailedLines(none, "Reply not complete within 1 s")), 0, 5,
       false, 1},
      {"endless greeting", {"endless>220-and there is more\r\n"}, "", 0, {0, 0, 0}, none,
       "Reply longer than 4096 bytes",
       Concat({"RECV: Reply longer than 4096 bytes"}, FailedLines(none, "Reply longer than 4096 bytes")), 0, 5, false,
       5, 4096},
      {"endless reply to RCPT",
       {kGreeting, "<", kOk, "<", kOk, "<", "endless>250-a ok, and more\r\n"}, kEhlo + kMail + "RCPT TO:<a@x.test>\r\n",
       0, {0, 0, 0}, Lines(3, "Reply longer than 4096 bytes"), "All RCPTTO failed. ",
       Concat({"SEND: RCPT TO:<a@x.test>", "RECV: Reply longer than 4096 bytes", "SEND: RCPT TO:<b@x.test>",
               "RECV: Reply longer than 4096 bytes", "SEND: RCPT TO:<c@x.test>", "RECV: Reply longer than 4096 bytes",
               "XXXX: All RCPTTO failed."},
              FailedLines(Lines(3, "Reply longer than 4096 bytes"), "All RCPTTO failed. ")),
       0, 5, true, 5, 4096},
      {"dripped reply to the end of data",
       {kGreeting, "<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", kOk, "<", ">354 go\r\n", "<DATA",
        "drip>250 queued, but slowly, very slowly\r\n"},
       kEhlo + kMail + kRcpts + kData, 0, {1, 1, 1}, oks, "Reply not complete within 1 s",
       Concat({"SMTP: [.]", "RECV: Reply not complete within 1 s"}, FailedLines(oks, "Reply not complete within 1 s")),
       0, 5, false, 1},
      {"AUTH LOGIN refused",
       {kGreeting, "<", ">250 peer\r\n", "<", ">504 5.5.4 unrecognized authentication type\r\n", "wait"},
       "EHLO client.test\r\nAUTH LOGIN\r\n", 0, {0, 0, 0}, none, "504 5.5.4 unrecognized authentication type",
       Concat({"SEND: AUTH LOGIN", "RECV: 504 5.5.4 unrecognized authentication type"},
              FailedLines(none, "504 5.5.4 unrecognized authentication type")),
       1},
      // Without PIPELINING each command waits for the reply to the one before, the end of data too.
      {"one command at a time for a strict server",
       {kGreeting, "<", "quiet", ">250-peer\r\n250 8BITMIME\r\n", "<", "quiet", kOk, "<", "quiet", kOk, "<",
        "quiet", kOk, "<", "quiet", kOk, "<", "quiet", ">354 go\r\n", "<DATA", "quiet", ">250 queued\r\n", "<",
        "quiet", ">221 bye\r\n"},
       kEhlo + kMail + kRcpts + kData + "QUIT\r\n", 1, {1, 1, 1}, oks, "Sent Successfully!", sent},
      // A server that offers PIPELINING reads MAIL FROM, every RCPT TO and DATA before it answers any of them, and
      // the end of data with QUIT before it answers either. The replies are still judged one by one, in order.
      {"grouped: the whole conversation",
       {kGreeting, "<", kPipelining, "<until:" + kGroup, ">250 ok\r\n250 ok\r\n250 ok\r\n250 ok\r\n354 go\r\n",
        "<until:" + kDataEnd + "QUIT\r\n", ">250 queued\r\n221 bye\r\n"},
       kEhlo + kGroup + kMessage + ".\r\nQUIT\r\n", 1, {1, 1, 1}, oks, "Sent Successfully!",
       Concat({"RECV: 220 peer ready", "SEND: EHLO client.test", "RECV: 250 8BITMIME",
               "SEND: MAIL FROM:<me@sender.test>", "RECV: 250 ok", "SEND: RCPT TO:<a@x.test>", "RECV: 250 ok",
               "SEND: RCPT TO:<b@x.test>", "RECV: 250 ok", "SEND: RCPT TO:<c@x.test>", "RECV: 250 ok", "SEND: DATA",
               "RECV: 354 go", "SMTP: [.]", "RECV: 250 queued", "SEND: QUIT", "RECV: 221 bye"},
              sent),
       0, 5, false, 5, 65536, 1},
      {"grouped: one recipient of three refused",
       {kGreeting, "<", ">250-peer\r\n250 pipelining\r\n", "<until:" + kGroup,
        ">250 ok\r\n250 a ok\r\n550 no b\r\n250 c ok\r\n354 go\r\n", "<until:" + kDataEnd + "QUIT\r\n",
        ">250 queued\r\n221 bye\r\n"},
       kEhlo + kGroup + kMessage + ".\r\nQUIT\r\n", 1, {1, 0, 1}, {"250 a ok", "550 no b", "250 c ok"},
       "Sent Successfully!",
       {"SEND: RCPT TO:<b@x.test>", "RECV: 550 no b", "RSLT: Sent OK => a@x.test", "RSLT: Sent OK => c@x.test",
        "RSLT: Sent FAILED => b@x.test (550 no b)", "RSLT: Sent Successfully!"}},
      // DATA went with the recipients: its refusal is read, and the session ends with QUIT.
      {"grouped: every recipient refused",
       {kGreeting, "<", kPipelining, "<until:" + kGroup,
        ">250 ok\r\n550 no a\r\n550 no b\r\n551 no c\r\n554 no valid recipients\r\n", "<until:QUIT\r\n",
        ">221 bye\r\n"},
       kEhlo + kGroup + "QUIT\r\n", 0, {0, 0, 0}, {"550 no a", "550 no b", "551 no c"}, "All RCPTTO failed. ",
       Concat({"SEND: RCPT TO:<a@x.test>", "RECV: 550 no a", "SEND: RCPT TO:<b@x.test>", "RECV: 550 no b",
               "SEND: RCPT TO:<c@x.test>", "RECV: 551 no c", "XXXX: All RCPTTO failed."},
              FailedLines({"550 no a", "550 no b", "551 no c"}, "All RCPTTO failed. "))},
      // A server that opens the data with no recipient taken gets no message, not even an empty one.
      {"grouped: every recipient refused, and the data opened all the same",
       {kGreeting, "<", kPipelining, "<until:" + kGroup,
        ">250 ok\r\n550 no a\r\n550 no b\r\n551 no c\r\n354 go\r\n", "wait"},
       kEhlo + kGroup, 0, {0, 0, 0}, {"550 no a", "550 no b", "551 no c"}, "All RCPTTO failed. ",
       Concat({"SEND: RCPT TO:<a@x.test>", "RECV: 550 no a", "SEND: RCPT TO:<b@x.test>", "RECV: 550 no b",
               "SEND: RCPT TO:<c@x.test>", "RECV: 551 no c", "XXXX: All RCPTTO failed."},
              FailedLines({"550 no a", "550 no b", "551 no c"}, "All RCPTTO failed. "))},
      {"grouped: DATA refused",
       {kGreeting, "<", kPipelining, "<until:" + kGroup, ">250 ok\r\n250 ok\r\n250 ok\r\n250 ok\r\n554 no data\r\n",
        "wait"},
       kEhlo + kGroup, 0, {1, 1, 1}, oks, "554 no data",
       Concat({"SEND: DATA", "RECV: 554 no data"}, FailedLines(oks, "554 no data"))},
      {"grouped: MAIL FROM refused",
       {kGreeting, "<", kPipelining, "<until:" + kGroup,
        ">451 try later\r\n503 no MAIL\r\n503 no MAIL\r\n503 no MAIL\r\n503 no RCPT\r\n", "wait"},
       kEhlo + kGroup, 0, {0, 0, 0}, none, "451 try later",
       Concat({"SEND: MAIL FROM:<me@sender.test>", "RECV: 451 try later"}, FailedLines(none, "451 try later"))},
      {"grouped: end of data refused",
       {kGreeting, "<", kPipelining, "<until:" + kGroup, ">250 ok\r\n250 ok\r\n250 ok\r\n250 ok\r\n354 go\r\n",
        "<until:" + kDataEnd + "QUIT\r\n", ">552 too big\r\n221 bye\r\n"},
       kEhlo + kGroup + kMessage + ".\r\nQUIT\r\n", 0, {1, 1, 1}, oks, "552 too big",
       Concat({"SMTP: [.]", "RECV: 552 too big"}, FailedLines(oks, "552 too big"))},
      // The message was accepted before the reply to QUIT was due: losing that reply loses nothing.
      {"grouped: the connection closed instead of the reply to QUIT",
       {kGreeting, "<", kPipelining, "<until:" + kGroup, ">250 ok\r\n250 ok\r\n250 ok\r\n250 ok\r\n354 go\r\n",
        "<until:" + kDataEnd + "QUIT\r\n", ">250 queued\r\n", "close"},
       kEhlo + kGroup + kMessage + ".\r\nQUIT\r\n", 1, {1, 1, 1}, oks, "Sent Successfully!",
       Concat({"SEND: QUIT", "RECV: Connection closed by the server"}, sent)},
  };
}

// The tests share one directory, and message.eml in it is written once, so a test must not change
// that file. Nor may one create missing.eml there, because another test relies on its absence.
class ScriptedServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::UseNoDnsServer();
    dir = new test::TempDir("scripted");
    test::WriteFile(*dir / "message.eml", kMessage);
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  // Static because the suite's set-up and tear-down are static functions that run once around all
  // the tests. It is null outside that span.
  static test::TempDir* dir;
};

test::TempDir* ScriptedServer::dir = nullptr;

}  // namespace

// Each case gets its own peer, and so its own port, and its own record. The outcome is then
// checked from every side: the return value, the bytes on the wire, the record's fields, the
// answer for each recipient and the log.
TEST_F(ScriptedServer, Conversations) {
  for (const ScriptCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    test::ScriptedPeer peer(c.script);
    // The empty third argument leaves the record without a sender of its own, so the address in
    // MAIL FROM is the mailbox given to the relay on the next line. The last argument is the name
    // seen in EHLO and HELO.
    int h = test::MakeEncodedMail(*dir / "message.eml", kRecipients, "", "client.test");
    // The address appears twice: first as the mailbox for MAIL FROM, then as the user name for
    // AUTH LOGIN. With authentication 0 the name and password must not show up on the wire, which
    // the comparison of the bytes confirms.
    SetSmtpRelay(h, "127.0.0.1", "me@sender.test", peer.port(), 0, c.authentication, "me@sender.test", "pw");
    // The case's deadline fills all four places, so it holds at whichever stage the script stalls,
    // the greeting as well as the end of data.
    SmtpTimeouts timeouts{5, c.read_timeout, 5, c.deadline, c.deadline, c.deadline, c.deadline, c.reply_bytes};
    EXPECT_EQ(SendMailWith(h, c.verbose, 0, timeouts), c.result);

    std::string bytes = peer.ClientBytes();
    // If the client sent less than client_bytes, substr returns just that shorter text and the
    // comparison still fails. The prefix form forgives extra bytes, not lacking ones.
    EXPECT_EQ(c.bytes_prefix ? bytes.substr(0, c.client_bytes.size()) : bytes, c.client_bytes);
    {
      // The record is read under the table's lock, and the pointer is not used after this block.
      // Closing the block releases the lock before the query, log and clear calls below.
      MailTable& table = GetMailTable();
      std::lock_guard guard(table.lock);
      const MailRecord* r = MailRecordAt(FindMailRecord(h));
      // This has to be an ASSERT, since the next lines dereference the pointer. It leaves the
      // whole test, and the guard unlocks on the way out.
      ASSERT_NE(r, nullptr);
      // The state says only that the attempt is over. A failed send ends in kMailSent as well, so
      // success has to be read from the results.
      EXPECT_EQ(r->state, kMailSent);
      EXPECT_EQ(r->session.recipient_statuses, c.statuses);
      EXPECT_EQ(r->session.recipient_replies, c.replies);
      EXPECT_EQ(r->session.result, c.overall);
    }
    for (size_t i = 0; i < kRecipients.size(); ++i) {
      // A recipient counts as delivered only if it was accepted and the message went through too.
      // Its text is its own reply when there is one, else the overall one: with DATA refused each
      // recipient gives 0 and "250 ok", with EHLO refused 0 and "421 too busy".
      test::RecipientResult expected{c.result && c.statuses[i], c.replies[i].empty() ? c.overall : c.replies[i]};
      EXPECT_EQ(test::QueryResult(h, kRecipients[i]), expected) << kRecipients[i];
    }
    Lines log = {"BGIN: ======", "BGIN: SMTP => a@x.test via 127.0.0.1", "BGIN: SMTP => b@x.test via 127.0.0.1",
                 "BGIN: SMTP => c@x.test via 127.0.0.1",
                 "XXXX: CONNECT x.test:" + std::to_string(peer.port()) + " (127.0.0.1:127.0.0.1)"};
    // The lists must match exactly, so an extra line or a changed order fails the case as surely
    // as a missing one.
    EXPECT_EQ(LogLines(h), Concat(log, c.log));
    ClearMail(h);
  }
}

TEST_F(ScriptedServer, RecordsThatAreNotEncodedAreRefusedAtOnce) {
  // MakeEncodedMail yields a record that SendMail would accept, so each other state is written
  // into it by hand.
  for (int state : {kMailNew, kMailEncoding, kMailSending, kMailSent}) {
    int h = test::MakeEncodedMail(*dir / "message.eml", {"a@x.test"});
    {
      MailTable& table = GetMailTable();
      std::lock_guard guard(table.lock);
      MailRecordAt(FindMailRecord(h))->state = state;
    }
    // A refusal must leave no trace: the result is 0, the state stays what it was and the log
    // stays empty, without even the opening line of an attempt.
    EXPECT_EQ(SendMail(h, 1, 0), 0);
    EXPECT_EQ(test::MailState(h), state);
    EXPECT_EQ(LogLines(h), Lines{});
    {
      MailTable& table = GetMailTable();
      std::lock_guard guard(table.lock);
      // ClearMail then meets a record in kMailSent, as it does after a finished send in the other
      // tests, and not one that claims to be encoding or sending.
      MailRecordAt(FindMailRecord(h))->state = kMailSent;
    }
    ClearMail(h);
  }
  // A handle that names no record gives 0 like a wrong state. The test counts on no record having
  // this number.
  EXPECT_EQ(SendMail(987654, 0, 0), 0);
}

// Unlike a record in the wrong state, these count as attempts: the state moves to kMailSent and
// the reason is logged. No peer is started, and the exact log has no connect line.
TEST_F(ScriptedServer, RecordsThatCannotBeSentFailBeforeAnyConnection) {
  struct Case {
    Lines recipients;
    bool relay;
    int encode_result;
    std::string file;
    // Ends with CR LF, which QueryResult gives back as it is. The log line lacks those two
    // characters, hence the size() - 2 below.
    std::string reason;
  } cases[] = {
      {{}, true, 1, "message.eml", "No recipients\r\n"},
      {{"a@x.test", "b@X.TEST", "c@y.test"}, false, 1, "message.eml",
       "Recipients (a@x.test, c@y.test) should be the same domain\r\n"},
      {{"a@x.test"}, true, -1, "message.eml", "Encode failed\r\n"},
      {{"a@x.test"}, true, 1, "missing.eml", "Email (" + (*dir / "missing.eml") + ") is not existed\r\n"},
  };
  for (const Case& c : cases) {
    int h = test::MakeEncodedMail(*dir / c.file, c.recipients, "me@sender.test");
    if (c.relay) SetSmtpRelay(h, "127.0.0.1", "me@sender.test", 1, 0, 0, "", "");
    {
      MailTable& table = GetMailTable();
      std::lock_guard guard(table.lock);
      // Overwrites what MakeEncodedMail left, so that the record can look like one whose encoding
      // failed while its state still permits a send.
      MailRecordAt(FindMailRecord(h))->encode_result = c.encode_result;
    }
    EXPECT_EQ(SendMail(h, 0, 0), 0) << c.reason;
    EXPECT_EQ(test::MailState(h), kMailSent);
    std::string summary = "Send =>";
    for (size_t i = 0; i < c.recipients.size(); ++i) summary += (i ? ", " : " ") + c.recipients[i];
    EXPECT_EQ(LogLines(h), (Lines{"BGIN: ======", "BGIN: " + summary, "RSLT: " + c.reason.substr(0, c.reason.size() - 2),
                                  "RSLT: Sent Failed!"}));
    // Without recipients there is no address to ask about, so the log alone carries the reason.
    if (!c.recipients.empty()) {
      EXPECT_EQ(test::QueryResult(h, c.recipients[0]), (test::RecipientResult{0, c.reason}));
    }
    ClearMail(h);
  }
}

// A message kept in the record goes out byte for byte as the same message read from its file, which is streamed in
// pieces of 4096 bytes: dots that start lines, line ends of every kind (also a CR at the end of a piece and its LF at
// the start of the next), a dot just after a piece's end, and no last line end. The record's results and log are
// the same too.
TEST_F(ScriptedServer, AMessageKeptInMemoryGoesOutAsFromItsFile) {
  // Each line is 32 bytes, so 128 of them make 4096, and the cut to 4095 drops the last LF and
  // leaves a CR at the end. Appending "\r\n" then puts a CR at byte 4096 and the LF first in the
  // next piece. Appending "\n.dot" ends the piece with the LF and starts the next one with the
  // dot. Changing the text of the line shifts both.
  std::string long_lines;
  while (long_lines.size() < 4095) long_lines += "0123456789 line of the message\r\n";
  long_lines.resize(4095);
  // The cases hold no expected bytes: the two ways of sending are compared only with each other.
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"CR LF with dots", "Subject: t\r\n\r\n.\r\n..two\r\nhello\r\n.x\r\n"},
      {"mixed line ends, no last one", "Subject: m\n\r\n.a\r..b\n\rlast"},
      {"CR at a piece's end", long_lines + "\r\n.after the piece\r\n"},
      {"dot after a piece's end", long_lines + "\n.dot\r\n" + std::string(9000, 'y') + "\r\n.\r\n"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs one whole send with its own peer and record. The first element of what it returns is
    // the client's bytes, which the checks after the calls rely on.
    auto send = [&](bool in_memory) {
      test::ScriptedPeer peer(Concat({kGreeting}, GoodRest()));
      // The kept message needs no file.
      const std::string path = *dir / "kept.eml";
      // The pass from the file runs first and leaves kept.eml behind. Removing it here makes sure
      // that the pass from memory cannot read it.
      std::filesystem::remove(path);
      if (!in_memory) test::WriteFile(path, c.message);
      int h = test::MakeEncodedMail(path, kRecipients, "", "client.test");
      if (in_memory) {
        MailTable& table = GetMailTable();
        std::lock_guard guard(table.lock);
        MailRecord* r = MailRecordAt(FindMailRecord(h));
        // The record is switched over before SendMail sees it: the file name goes, the flag is set
        // and the text is put in place, all under the one lock.
        r->message_file.clear();
        r->in_memory = true;
        r->encoded = c.message;
      }
      SetSmtpRelay(h, "127.0.0.1", "me@sender.test", peer.port(), 0, 0, "", "");
      EXPECT_EQ(SendMail(h, 1, 0), 1);
      std::vector<std::string> sent{peer.ClientBytes()};
      for (const std::string& r : kRecipients) sent.push_back(test::QueryResult(h, r).text);
      for (std::string line : LogLines(h)) {
        // The time of each line, and the port of the connect line, are the only differences allowed.
        line = line.substr(std::min(line.find(']'), line.size()));
        sent.push_back(line.find("CONNECT") == std::string::npos ? line : "CONNECT");
      }
      ClearMail(h);
      return sent;
    };
    const std::vector<std::string> from_file = send(false);
    const std::vector<std::string> from_memory = send(true);
    // The next line reads element 0, so an empty list has to end the test here.
    ASSERT_FALSE(from_file.empty());
    // Equality alone would also hold if both sends had stopped early in the same way. This shows
    // that the conversation did get as far as DATA.
    EXPECT_NE(from_file[0].find("DATA\r\n"), std::string::npos) << from_file[0];
    EXPECT_EQ(from_memory, from_file);
  }
}
