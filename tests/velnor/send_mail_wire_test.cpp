// The wire against postfix's smtpd: whatever line ends a message file holds, SendMail delivers exactly that one
// message whole; and text given to the library that holds CR, LF or NUL never reaches a command line.
#include "velnor/failure.h"
#include "velnor/velnor.h"

#include "tests/velnor/mail_fixture.h"
#include "tests/velnor/postfix_peer.h"
#include "tests/velnor/smtp_peers.h"

#include <gtest/gtest.h>


using test::LogLines;
using Lines = std::vector<std::string>;

namespace {

// One server runs for the whole suite, while googletest builds a new fixture object, and with it a
// new directory, for each test. What the server has stored therefore outlasts a test and must be
// forgotten explicitly.
class Postfix : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::UseNoDnsServer();
    server = new test::PostfixPeer;
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on to
    // use a server that did not start.
    ASSERT_TRUE(server->ready()) << "postfix's master could not be started (root and the postfix package needed)";
    server->Forget();
  }

  // A relay record for the file, to the recipients.
  int Mail(const std::string& file, const Lines& recipients) {
    // No sender is set on the record: MAIL FROM takes the relay's mailbox from the next line.
    int h = test::MakeEncodedMail(file, recipients, "", "client.test");
    SetSmtpRelay(h, "127.0.0.1", "me@sender.test", server->port(), 0, 0, "", "");
    return h;
  }

  static test::PostfixPeer* server;
  test::TempDir dir{"wire"};
};

test::PostfixPeer* Postfix::server = nullptr;

}  // namespace

TEST_F(Postfix, AMessageFileIsDeliveredWholeWhateverItsLineEnds) {
  // A full second mail transaction written with bare LF. Placed after "\n.\n", it would run as
  // commands if that were taken for the end of the data, so the cases expect all of it back as
  // body text.
  const std::string smuggle =
      "MAIL FROM:<evil@x.test>\nRCPT TO:<victim@example.test>\nDATA\nSubject: smuggled\n\nsecond message\n.\n";
  struct Case {
    const char* name;
    std::string file;
    // Dots come back as they were written, since the one added for the wire is taken off again by
    // the server. A bare CR counts as a line end, so "one\r.\rtwo\r" is stored as "one\n.\ntwo\n",
    // and a last line without an end gains one.
    std::string body;  // as postfix stores it, with LF line ends
  } cases[] = {
      {"CR LF", "Subject: crlf\r\n\r\nfirst\r\n.second\r\n", "first\n.second\n"},
      {"LF", "Subject: lf\n\nfirst\nsecond\n", "first\nsecond\n"},
      {"a lone dot after LF", "Subject: dot\n\nbefore\n.\nafter\n", "before\n.\nafter\n"},
      {"a second message after LF . LF", "Subject: one\n\nhello\n.\n" + smuggle,
       "hello\n.\n" + smuggle},
      {"the same after CR LF . LF", "Subject: one\r\n\r\nhello\r\n.\n" + smuggle, "hello\n.\n" + smuggle},
      {"bare CR", "Subject: cr\r\rone\r.\rtwo\r", "one\n.\ntwo\n"},
      {"dots, mixed ends, no last line end", "Subject: m\r\n\r\n.a\n..b\r\nlast", ".a\n..b\nlast\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count of delivered messages below is per case, so those of the case before must go
    // first.
    server->Forget();
    test::WriteFile(dir / "message.eml", c.file);
    int h = Mail(dir / "message.eml", {"rcpt@example.test"});
    EXPECT_EQ(SendMail(h, 1, 0), 1);
    Lines delivered = server->Delivered();
    // Exactly one: zero would mean a lost message, two a message split at a dot. It is an ASSERT
    // because delivered[0] is read next.
    ASSERT_EQ(delivered.size(), 1u) << "no message may end DATA early or carry another";
    EXPECT_EQ(test::DeliveredHeader(delivered[0], "Delivered-To"), "rcpt@example.test");
    EXPECT_EQ(test::DeliveredBody(delivered[0]), c.body);
    ClearMail(h);
  }
}

// Each argument is refused, with the result and a log line, before a connection is made.
TEST_F(Postfix, ArgumentsHoldingLineBreaksAreRefused) {
  test::WriteFile(dir / "message.eml", "Subject: t\r\n\r\nbody\r\n");
  const std::string file = dir / "message.eml";
  struct Case {
    const char* name;
    std::string helo;
    std::string mailbox;  // the relay's; none: direct delivery from the sender
    std::string sender;
    int authentication;
    std::string reason;
  } cases[] = {
      {"HELO name", "client.test\r\nRSET", "me@sender.test", "", 0, "EHLO argument holds CR, LF or NUL: refused"},
      {"HELO name when authenticating", "client.test\nRSET", "me@sender.test", "", 1,
       "EHLO argument holds CR, LF or NUL: refused"},
      {"relay mailbox", "client.test", "me@sender.test>\r\nRCPT TO:<victim@example.test", "", 0,
       "MAIL FROM argument holds CR, LF or NUL: refused"},
      // Direct delivery: the sender is refused before the mail exchangers are looked up.
      {"sender", "client.test", "", "me@sender.test\r\nRCPT TO:<victim@example.test>", 0,
       "MAIL FROM argument holds CR, LF or NUL: refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int h = test::MakeEncodedMail(file, {"rcpt@example.test"}, c.sender, c.helo);
    // Without a mailbox the record gets no relay, and the sender given to MakeEncodedMail is the
    // one that counts.
    if (!c.mailbox.empty())
      SetSmtpRelay(h, "127.0.0.1", c.mailbox.c_str(), server->port(), 0, c.authentication, "u", "p");
    EXPECT_EQ(SendMail(h, 1, 0), 0);
    Lines log = LogLines(h);
    EXPECT_NE(std::find(log.begin(), log.end(), "RSLT: " + c.reason), log.end()) << ::testing::PrintToString(log);
    // The connect line of the log starts with XXXX, so a count of 0 shows that the refusal came
    // before any attempt to connect.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("XXXX"); }), 0)
        << "no connection";
    EXPECT_EQ(test::QueryResult(h, "rcpt@example.test").delivered, 0);
    ClearMail(h);
  }
  EXPECT_EQ(server->Delivered().size(), 0u);
}

// A recipient is checked before its address is taken out of the text: "a\rRCPT TO:<b>" would give b.
TEST_F(Postfix, RecipientsHoldingLineBreaksAreNotTaken) {
  test::WriteFile(dir / "message.eml", "Subject: t\r\n\r\nbody\r\n");
  // One text each with CR, LF and CR LF. The last begins with a complete address, which must not
  // be taken either.
  for (const char* bad : {"rcpt2@example.test\rRCPT TO:<victim@example.test>",
                          "rcpt2@example.test\nRCPT TO:<victim@example.test>",
                          "<victim@example.test>\r\nRCPT TO:<victim2@example.test>"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(bad)));
    server->Forget();
    int h = Mail(dir / "message.eml", {"rcpt@example.test"});
    EXPECT_EQ(SmtpCommand(h, "RCPT TO", bad), 0);
    // The refused recipient does not spoil the record: the mail still goes out to the one it
    // already had.
    EXPECT_EQ(SendMail(h, 0, 0), 1);
    Lines log = LogLines(h);
    ASSERT_FALSE(log.empty());
    // The refusal is logged when the command is given, so it stands before the lines of the send.
    EXPECT_EQ(log[0], "RSLT: RCPT TO argument holds CR, LF or NUL: refused");
    Lines delivered = server->Delivered();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(test::DeliveredHeader(delivered[0], "Delivered-To"), "rcpt@example.test");
    ClearMail(h);
  }
}

TEST_F(Postfix, AccountTestRefusesArgumentsHoldingLineBreaks) {
  struct Case {
    const char* sender;
    const char* helo;
    // The code tells which argument was refused, -3 for the HELO name and -7 for the sender. The
    // last case shows that the same call with plain arguments gives 1.
    int result;
    std::string output;
  } cases[] = {
      {"me@sender.test", "client.test\r\nMAIL FROM:<evil@x.test>", -3,
       "HELO argument holds CR, LF or NUL: refused\r\n"},
      {"me@sender.test\nRCPT TO:<victim@example.test>", "client.test", -7,
       "MAIL FROM argument holds CR, LF or NUL: refused\r\n"},
      {"me@sender.test", "client.test", 1, ""},
  };
  for (const Case& c : cases) {
    // Starts as an empty string, so the good case compares equal to "" even if nothing is written
    // to it.
    char buffer[256] = "";
    EXPECT_EQ(SMTPTest(c.sender, "127.0.0.1", server->port(), 0, 0, "", "", c.helo, buffer, sizeof buffer), c.result);
    EXPECT_EQ(std::string(buffer), c.output);
  }
  // This covers the successful case too: testing an account must not deliver a message.
  EXPECT_EQ(server->Delivered().size(), 0u);
}
