// SendMail through a relay: aiosmtpd, plain and implicit TLS, with and without AUTH LOGIN.
#include "platform/base64.h"
#include "velnor/mail_record.h"
#include "velnor/velnor.h"

#include "platform/memory_window.h"
#include "tests/velnor/mail_fixture.h"
#include "tests/velnor/smtp_peers.h"
#include "tests/velnor/test_authority.h"
#include "tests/velnor/tls_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace velnor;
using platform::Base64Encode;
using test::LogLines;
using test::QueryResult;
using Lines = std::vector<std::string>;

namespace {

// Where two byte strings first differ, for a readable failure.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  // With both ends given, the comparison stops at the shorter string. For "abc" and "abcd" the
  // offset is 3, and substr at exactly the size gives an empty text and does not throw, so the
  // message shows "" against "d".
  auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  size_t at = static_cast<size_t>(g - got.begin());
  return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size() << ", first difference at "
                                       << at << ": \"" << got.substr(at, 20) << "\" vs \""
                                       << want.substr(static_cast<size_t>(w - want.begin()), 20) << "\"";
}

// A message that needs dot-stuffing on the wire: lines that start with dots, a line that is a single dot, dots right
// after the 4096-byte chunk boundary and after a CR LF split by the next boundary, and 8-bit text.
std::string TrickyMessage() {
  // The blank line ends the headers here, so the dots that follow are all in the body.
  std::string m = "From: me@sender.test\r\nTo: a@x.test\r\nSubject: dots\r\n\r\n";
  m += ".starts with a dot\r\n.\r\n..two dots\r\n8-bit: \xC3\xA9\xE2\x82\xAC\r\n";
  // Grows the message to exactly the given size, finishing with the given end. A filler line has
  // 28 bytes and is added only while more than 30 are missing, so at least 3 remain for the
  // padding and an end of up to two bytes. With 31 missing, one line leaves 3: a single x and CR
  // LF. The subtraction therefore cannot wrap below zero.
  auto fill_to = [&m](size_t size, std::string_view end) {
    while (m.size() + 30 < size) m += "a filler line of some text\r\n";
    m += std::string(size - m.size() - end.size(), 'x');
    m += end;
  };
  // The message is now 4096 bytes long, so the dot added next has index 4096, the first byte of
  // the second chunk. To know that this dot starts a line, the sender must remember how the
  // previous chunk ended.
  fill_to(4096, "\r\n");
  m += ".after the first chunk\r\n";
  fill_to(8191, "\r");
  m += "\n.after a split line end\r\nlast line\r\n";
  return m;
}

// Only the certificate and the message are shared. Each test starts its own server with the
// options it needs, so message counts begin at zero and messages are numbered from 1.
class Relay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The relay is given as an address or as localhost, so a send must succeed with no DNS server
    // answering. The recipients' domains must not be looked up at all.
    test::UseNoDnsServer();
    dir = new test::TempDir("relay");
    ASSERT_TRUE(test::MakeCertificate(*dir));
    message = TrickyMessage();
    test::WriteFile(*dir / "message.eml", message);
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }

  // Builds a mail and points it at the relay, which also sets the sender. The caller must pass the
  // returned handle to ClearMail.
  int Mail(const Lines& recipients, const char* host, int port, int tls = 0, int auth = 0,
           const char* user = "", const char* password = "") {
    int h = test::MakeEncodedMail(*dir / "message.eml", recipients);
    SetSmtpRelay(h, host, "me@sender.test", port, tls, auth, user, password);
    return h;
  }
  std::vector<std::string> TlsArgs() const {
    return {"--tls-cert", test::PeerPath(*dir / "cert.pem"), "--tls-key", test::PeerPath(*dir / "key.pem")};
  }

  static test::TempDir* dir;
  static std::string message;
};

test::TempDir* Relay::dir = nullptr;
std::string Relay::message;

}  // namespace

TEST_F(Relay, PlainDeliversTheFileByteForByte) {
  test::SmtpPeer peer(*dir, "plain");
  ASSERT_TRUE(peer.ready());
  int h = Mail({"a@x.test", "b@y.test"}, "127.0.0.1", peer.port());
  EXPECT_EQ(SendMail(h, 0, 0), 1);
  EXPECT_EQ(test::MailState(h), kMailSent);

  // The server has removed the doubled dots by now, so equality means that every line starting
  // with a dot was stuffed exactly once and no other byte changed.
  EXPECT_TRUE(SameBytes(peer.Message(1), message));
  EXPECT_TRUE(SameBytes(test::ReadFile(*dir / "message.eml"), message));  // the file stays as it was
  std::string envelope = peer.Envelope(1);
  EXPECT_NE(envelope.find(R"("mail_from": "me@sender.test")"), std::string::npos) << envelope;
  EXPECT_NE(envelope.find(R"("rcpt_tos": ["a@x.test", "b@y.test"])"), std::string::npos) << envelope;
  EXPECT_NE(envelope.find(R"("helo": "sender.test")"), std::string::npos) << envelope;

  EXPECT_EQ(QueryResult(h, "a@x.test"), (test::RecipientResult{1, "250 OK"}));
  // The recipient was added in lower case; the query must find it whatever the case.
  EXPECT_EQ(QueryResult(h, "B@Y.TEST"), (test::RecipientResult{1, "250 OK"}));
  std::string port = std::to_string(peer.port());
  // Both recipients share one connection although their domains differ. The connect line carries
  // the first recipient's domain, with the relay's host and address in the brackets.
  EXPECT_EQ(LogLines(h), (Lines{"BGIN: ======", "BGIN: SMTP => a@x.test via 127.0.0.1",
                                "BGIN: SMTP => b@y.test via 127.0.0.1",
                                "XXXX: CONNECT x.test:" + port + " (127.0.0.1:127.0.0.1)", "RSLT: Sent OK => a@x.test",
                                "RSLT: Sent OK => b@y.test", "RSLT: Sent Successfully!"}));
  // Sent is final: a second send is refused at once.
  EXPECT_EQ(SendMail(h, 0, 0), 0);
  // Still one message, so the second call was turned down before it reached the server and not
  // merely reported as failed.
  EXPECT_EQ(peer.MessageCount(), 1);
  ClearMail(h);
}

TEST_F(Relay, ImplicitTlsWithAuthLoginShowsTheConversationLive) {
  std::vector<std::string> args = TlsArgs();
  args.insert(args.end(), {"--auth", "me@sender.test:s3cret"});
  test::SmtpPeer peer(*dir, "tls", "127.0.0.1", 0, args);
  ASSERT_TRUE(peer.ready());
  // The relay is named localhost and not by its address, because the certificate is checked
  // against the name given here.
  int h = Mail({"a@x.test"}, "localhost", peer.port(), 1, 1, "me@sender.test", "s3cret");
  // Stands in for the edit control of a window. SendMail writes the conversation into it, and it
  // must stay alive until the text has been read below.
  platform::WindowHandle edit = platform::memory_window::Create();
  EXPECT_EQ(SendMail(h, 1, edit), 1);

  EXPECT_TRUE(SameBytes(peer.Message(1), message));
  std::string envelope = peer.Envelope(1);
  EXPECT_NE(envelope.find(R"("tls": true)"), std::string::npos) << envelope;
  EXPECT_NE(envelope.find(R"("auth_login": "me@sender.test")"), std::string::npos) << envelope;

  std::string user = Base64Encode("me@sender.test");
  Lines log = LogLines(h);
  // The user name is logged both encoded and in plain text, while the password is masked in both
  // forms. The comparison ends at MAIL FROM; of the rest only the end of data and the final result
  // are checked.
  Lines expected = {"BGIN: ======",
                    "BGIN: SMTP => a@x.test via localhost",
                    "XXXX: SSL CONNECT x.test:" + std::to_string(peer.port()) + " (localhost:127.0.0.1)",
                    "RECV: 220 peer.test Python SMTP 1.4.3",
                    "SEND: EHLO sender.test",
                    "RECV: 250 HELP",
                    "SEND: AUTH LOGIN",
                    "RECV: 334 VXNlcm5hbWU6",
                    "SEND: " + user + " [me@sender.test]",
                    "RECV: 334 UGFzc3dvcmQ6",
                    "SEND: ******** [*******]",
                    "RECV: 235 2.7.0 Authentication successful",
                    "SEND: MAIL FROM:<me@sender.test>"};
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(Lines(log.begin(), log.begin() + expected.size()), expected);
  EXPECT_EQ(log.back(), "RSLT: Sent Successfully!");
  EXPECT_NE(std::find(log.begin(), log.end(), "SMTP: [.]"), log.end());
  // The edit control shows the same lines, with separators between attempts and after the last one.
  std::string shown = platform::EditText(edit);
  EXPECT_NE(shown.find("] SEND: AUTH LOGIN\r\n"), std::string::npos);
  EXPECT_NE(shown.find("] RSLT: Sent Successfully!\r\n"), std::string::npos);
  // One line break for each log line and one for each of the two separators, which are not part of
  // the log itself.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), static_cast<long>(log.size()) + 2);
  platform::memory_window::Destroy(edit);
  ClearMail(h);
}

// A refused login must end the attempt before MAIL FROM, and the server's own reply becomes the
// result of the recipient.
TEST_F(Relay, RefusedPasswordFailsTheSend) {
  test::SmtpPeer peer(*dir, "badpass", "127.0.0.1", 0, {"--auth", "me@sender.test:s3cret"});
  ASSERT_TRUE(peer.ready());
  int h = Mail({"a@x.test"}, "127.0.0.1", peer.port(), 0, 1, "me@sender.test", "wrong");
  EXPECT_EQ(SendMail(h, 0, 0), 0);
  // The state says that the send has run its course, not that it worked: it is the same as after a
  // delivery. Whether a recipient got the message is told by QueryResult.
  EXPECT_EQ(test::MailState(h), kMailSent);
  EXPECT_EQ(peer.MessageCount(), 0);
  const std::string refusal = "535 5.7.8 Authentication credentials invalid";
  EXPECT_EQ(QueryResult(h, "a@x.test"), (test::RecipientResult{0, refusal}));
  Lines log = LogLines(h);
  Lines tail = {"SEND: ******** [*******]", "RECV: " + refusal, "RSLT: Sent FAILED => a@x.test", "RSLT: " + refusal};
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(Lines(log.end() - tail.size(), log.end()), tail);
  // The lines are joined so that one search covers the whole log. The password in its encoded form
  // is as good as plain text, so it must not appear anywhere.
  std::string all;
  for (const std::string& line : log) all += line;
  EXPECT_EQ(all.find(Base64Encode("wrong")), std::string::npos);
  ClearMail(h);
}

// A relay whose certificate names another host gets neither the login nor the message, and the result says why.
TEST_F(Relay, ARelayWithACertificateForAnotherNameGetsNothing) {
  test::TempDir other("other-name");
  // Issued in a directory of its own, so the suite's certificate is left alone. It names
  // other.test while the client connects to localhost, so only the name is at odds.
  ASSERT_TRUE(test::IssueCertificate(other.path().string(), {.names = "DNS:other.test"}));
  test::SmtpPeer peer(other, "other-name", "127.0.0.1", 0,
                      {"--tls-cert", test::PeerPath(other / "cert.pem"), "--tls-key", test::PeerPath(other / "key.pem"), "--auth",
                       "me@sender.test:s3cret"});
  ASSERT_TRUE(peer.ready());
  int h = Mail({"a@x.test"}, "localhost", peer.port(), 1, 1, "me@sender.test", "s3cret");
  EXPECT_EQ(SendMail(h, 0, 0), 0);
  EXPECT_EQ(peer.MessageCount(), 0);
  const std::string refusal =
      "SSL certificate of localhost:" + std::to_string(peer.port()) + " refused: issued for another name";
  const test::RecipientResult result = QueryResult(h, "a@x.test");
  EXPECT_EQ(result.delivered, 0);
  // Only the start is compared, as more detail may follow the refusal. The log line below has to
  // match in full.
  EXPECT_EQ(result.text.rfind(refusal, 0), 0u) << result.text;
  Lines log = LogLines(h);
  EXPECT_NE(std::find(log.begin(), log.end(), "RECV: " + refusal), log.end()) << testing::PrintToString(log);
  ClearMail(h);
}

// The first prompt of AUTH LOGIN has no fixed wording in practice, so the client must go by the
// order of the prompts and not by their text. Sending the password first would make the server
// refuse the login.
TEST_F(Relay, ServerThatAsksForTheUserNameInOtherWordsGetsTheUserNameFirst) {
  for (const char* prompt : {"User Name", "Login:"}) {
    // The first letter of the prompt, U or L, keeps the names of the two servers apart in the
    // shared directory.
    test::SmtpPeer peer(*dir, std::string("prompt-") + prompt[0], "127.0.0.1", 0,
                        {"--auth", "me@sender.test:s3cret", "--user-prompt", prompt});
    ASSERT_TRUE(peer.ready());
    int h = Mail({"a@x.test"}, "127.0.0.1", peer.port(), 0, 1, "me@sender.test", "s3cret");
    EXPECT_EQ(SendMail(h, 0, 0), 1) << prompt;
    EXPECT_EQ(peer.MessageCount(), 1) << prompt;
    ClearMail(h);
  }
}

TEST_F(Relay, OneRefusedRecipientOfThree) {
  test::SmtpPeer peer(*dir, "reject", "127.0.0.1", 0, {"--reject", "b@x.test"});
  ASSERT_TRUE(peer.ready());
  int h = Mail({"a@x.test", "b@x.test", "c@x.test"}, "127.0.0.1", peer.port());
  // One accepted recipient is enough for a result of 1, so a caller has to ask for each recipient
  // to learn about the refused one.
  EXPECT_EQ(SendMail(h, 0, 0), 1);
  const std::string refusal = "550 5.1.1 <b@x.test>: Recipient address rejected";
  EXPECT_EQ(QueryResult(h, "a@x.test"), (test::RecipientResult{1, "250 OK"}));
  EXPECT_EQ(QueryResult(h, "b@x.test"), (test::RecipientResult{0, refusal}));
  EXPECT_EQ(QueryResult(h, "c@x.test"), (test::RecipientResult{1, "250 OK"}));
  EXPECT_NE(peer.Envelope(1).find(R"("rcpt_tos": ["a@x.test", "c@x.test"])"), std::string::npos);
  Lines log = LogLines(h);
  // The accepted recipients are listed first and the refused one after them, so b comes behind c
  // although it was added before it.
  Lines tail = {"RSLT: Sent OK => a@x.test", "RSLT: Sent OK => c@x.test", "RSLT: Sent FAILED => b@x.test (" + refusal + ")",
                "RSLT: Sent Successfully!"};
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(Lines(log.end() - tail.size(), log.end()), tail);
  ClearMail(h);
}

TEST_F(Relay, SeveralThreadsSendAtOnce) {
  test::SmtpPeer peer(*dir, "threads");
  ASSERT_TRUE(peer.ready());
  constexpr int kThreads = 8, kEach = 3;
  std::vector<int> handles;
  // All 24 mails are made here, before any thread starts, so that SendMail alone runs concurrently
  // and the vector of handles does not change under the threads.
  for (int i = 0; i < kThreads * kEach; ++i)
    handles.push_back(Mail({"r" + std::to_string(i) + "@x.test"}, "127.0.0.1", peer.port()));
  std::vector<std::thread> threads;
  std::vector<int> results(handles.size());
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread has its own range: thread 2 sends mails 6, 7 and 8. No two threads write the
      // same element of results, so it needs no lock. The index t is captured by value because the
      // loop goes on changing it.
      for (int i = t * kEach; i < (t + 1) * kEach; ++i) results[i] = SendMail(handles[i], 0, 0);
    });
  // The results may be read only after every thread has been joined.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(results, std::vector<int>(handles.size(), 1));
  EXPECT_EQ(peer.MessageCount(), kThreads * kEach);
  // Each recipient is unique to its mail, so a result stored under another thread's handle would
  // show up here.
  for (size_t i = 0; i < handles.size(); ++i) {
    EXPECT_EQ(QueryResult(handles[i], "r" + std::to_string(i) + "@x.test"), (test::RecipientResult{1, "250 OK"}));
    ClearMail(handles[i]);
  }
}
