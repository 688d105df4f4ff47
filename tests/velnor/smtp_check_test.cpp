// SMTPTest: the account test against aiosmtpd, scripted servers and dnsmasq.
#include "platform/base64.h"
#include "velnor/smtp_check.h"
#include "velnor/socket.h"
#include "velnor/velnor.h"

#include "tests/velnor/smtp_peers.h"
#include "tests/velnor/tls_peer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

namespace {

// Return value and output text compared as one, so a failed check prints both.
struct Outcome {
  int result;
  std::string output;
  bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outcome.
void PrintTo(const Outcome& o, std::ostream* os) { *os << "{" << o.result << ", \"" << o.output << "\"}"; }

// Runs SMTPTest with a fixed sender and user. The empty helo default leaves the announced name to
// be taken from the sender's domain, hence "sender.test" in the expected bytes.
Outcome Check(const char* server, int port, int tls, int auth, const char* password = "s3cret",
              const char* helo = "") {
  char buffer[4096];
  // The fill leaves no zero byte behind, so the output reads as empty only if SMTPTest itself
  // wrote the terminator.
  std::fill(std::begin(buffer), std::end(buffer), 'z');
  int result = SMTPTest("me@sender.test", server, port, tls, auth, "me@sender.test", password, helo, buffer,
                        sizeof buffer);
  return {result, buffer};
}

class AccountTest : public ::testing::Test {
 protected:
  // Runs once for all tests of the suite: look-ups go to a closed port unless a test starts its
  // own DnsPeer, and the certificate is made a single time and shared through dir.
  static void SetUpTestSuite() {
    test::UseNoDnsServer();
    dir = new test::TempDir("smtptest");
    ASSERT_TRUE(test::MakeCertificate(*dir));
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  static test::TempDir* dir;
};

test::TempDir* AccountTest::dir = nullptr;

}  // namespace

TEST_F(AccountTest, EachStepThatFailsNamesItself) {
  const std::string user = platform::Base64Encode("me@sender.test"), pass = platform::Base64Encode("s3cret");
  const std::string greeting = ">220 peer ready\r\n", ok = ">250 ok\r\n";
  // Each script plays the server up to the step that fails, and client_bytes is the whole of what
  // the client may have sent by then. With auth 0 the client says HELO, with auth 1 EHLO followed
  // by AUTH LOGIN. After a failed step no QUIT follows. A bad answer to QUIT itself does not fail
  // the test: the result stays 1 and the reply is only reported.
  struct Case {
    int auth;
    std::vector<std::string> script;
    Outcome outcome;
    std::string client_bytes;
  } cases[] = {
      {0, {">554 not now\r\n", "wait"}, {-2, "CONNECT: 554 not now\r\n"}, ""},
      {0, {greeting, "<", ">550 bad name\r\n", "wait"}, {-3, "HELO: 550 bad name"}, "HELO sender.test\r\n"},
      {1, {greeting, "<", ">502 no\r\n", "wait"}, {-3, "EHLO: 502 no"}, "EHLO sender.test\r\n"},
      {1, {greeting, "<", ok, "<", ">504 unknown\r\n", "wait"}, {-4, "AUTH LOGIN: 504 unknown"},
       "EHLO sender.test\r\nAUTH LOGIN\r\n"},
      {1, {greeting, "<", ok, "<", ">334 VXNlcm5hbWU6\r\n", "<", ">535 no such user\r\n", "wait"},
       {-5, "USER: 535 no such user"}, "EHLO sender.test\r\nAUTH LOGIN\r\n" + user + "\r\n"},
      {1,
       {greeting, "<", ok, "<", ">334 VXNlcm5hbWU6\r\n", "<", ">334 UGFzc3dvcmQ6\r\n", "<", ">535 bad\r\n", "wait"},
       {-6, "PASS: 535 bad"}, "EHLO sender.test\r\nAUTH LOGIN\r\n" + user + "\r\n" + pass + "\r\n"},
      {0, {greeting, "<", ok, "<", ">553 not yours\r\n", "wait"}, {-7, "MAIL FROM: 553 not yours"},
       "HELO sender.test\r\nMAIL FROM:<me@sender.test>\r\n"},
      {0, {greeting, "<", ok, "<", ok, "<", ">500 what\r\n"}, {1, "500 what"},
       "HELO sender.test\r\nMAIL FROM:<me@sender.test>\r\nQUIT\r\n"},
      {0, {">220-peer\r\n220 ready\r\n", "<", ">250-peer\r\n250 ok\r\n", "<", ok, "<", ">221 bye\r\n"}, {1, ""},
       "HELO sender.test\r\nMAIL FROM:<me@sender.test>\r\nQUIT\r\n"},
  };
  for (const Case& c : cases) {
    test::ScriptedPeer peer(c.script);
    EXPECT_EQ(Check("127.0.0.1", peer.port(), 0, c.auth), c.outcome);
    // ClientBytes waits for the server thread, which reads on until the client closes, so the
    // comparison covers anything sent after the failure as well.
    EXPECT_EQ(peer.ClientBytes(), c.client_bytes) << c.outcome.output;
  }
}

TEST_F(AccountTest, ServerThatCannotBeReached) {
  EXPECT_EQ(Check("", 25, 0, 0), (Outcome{-1, "invalid SMTP server (empty)"}));
  // The old content must be replaced: a null server is reported with the same text as an empty
  // one.
  char buffer[64] = "untouched";
  EXPECT_EQ(SMTPTest("me@sender.test", nullptr, 25, 0, 0, "", "", "", buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "invalid SMTP server (empty)");
  {
    // Without records dnsmasq answers that the name does not exist. The block ends the peer's life
    // here, which points look-ups back at the closed port.
    test::DnsPeer dns({});
    ASSERT_TRUE(dns.ready());
    EXPECT_EQ(Check("nosuch.example.test", 25, 0, 0), (Outcome{-1, "invalid SMTP server (nosuch.example.test)"}));
  }
  int closed = test::FreePort();
  // When no connection comes about, the text names address and port. A greeting that refuses, as
  // in the test above, gives "CONNECT: " and the reply alone.
  EXPECT_EQ(Check("127.0.0.1", closed, 0, 0),
            (Outcome{-2, "CONNECT (127.0.0.1:" + std::to_string(closed) + "): " + velnor::SystemErrorText(ECONNREFUSED) +
                             "\r\n"}));
  // The TCP connection succeeds here and the TLS handshake fails on the plain greeting. That still
  // counts as the connect step, -2.
  test::ScriptedPeer plain({">220 plain text only\r\n", "wait"});
  EXPECT_EQ(Check("127.0.0.1", plain.port(), 1, 0),
            (Outcome{-2, "CONNECT (127.0.0.1:" + std::to_string(plain.port()) + "): SSL connect failed\r\n"}));
}

TEST_F(AccountTest, RealServer) {
  // Without authentication the credentials are not looked at.
  test::SmtpPeer open(*dir, "open");
  ASSERT_TRUE(open.ready());
  EXPECT_EQ(Check("127.0.0.1", open.port(), 0, 0, "wrong"), (Outcome{1, ""}));

  // Port 0 lets the peer choose a port, which it reports when it is ready.
  test::SmtpPeer secure(*dir, "secure", "127.0.0.1", 0,
                        {"--tls-cert", test::PeerPath(*dir / "cert.pem"), "--tls-key", test::PeerPath(*dir / "key.pem"), "--auth",
                         "me@sender.test:s3cret"});
  ASSERT_TRUE(secure.ready());
  EXPECT_EQ(Check("localhost", secure.port(), 1, 1), (Outcome{1, ""}));
  EXPECT_EQ(Check("localhost", secure.port(), 1, 1, "wrong"),
            (Outcome{-6, "PASS: 535 5.7.8 Authentication credentials invalid"}));
  // The account test goes no further than MAIL FROM before it quits, so even the successful run
  // leaves no message.
  EXPECT_EQ(secure.MessageCount(), 0);  // nothing is ever sent
}

TEST_F(AccountTest, WithoutHeloNameOrSenderDomainTheComputerNameIsAnnounced) {
  // The kernel's host name, which Wine's Winsock also reports as the computer's.
  std::string name = test::ReadFile("/proc/sys/kernel/hostname");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  ASSERT_FALSE(name.empty());
  test::ScriptedPeer peer({">220 hi\r\n", "<", ">250 ok\r\n", "<", ">250 ok\r\n", "<", ">221 bye\r\n"});
  char buffer[64];
  // The sender has no '@' and the helo argument is empty, so neither can supply a name.
  EXPECT_EQ(SMTPTest("nodomain", "127.0.0.1", peer.port(), 0, 0, "", "", "", buffer, sizeof buffer), 1);
  EXPECT_EQ(peer.ClientBytes(), std::string("HELO ") + name + "\r\nMAIL FROM:<nodomain>\r\nQUIT\r\n");
}

TEST_F(AccountTest, OneByteBufferGetsOnlyTheTerminator) {
  test::ScriptedPeer peer({">554 not now\r\n", "wait"});
  // The second byte is a guard: with a size of 1 it must keep its 'y', while the return value
  // still names the failed step.
  char buffer[2] = {'x', 'y'};
  EXPECT_EQ(SMTPTest("me@sender.test", "127.0.0.1", peer.port(), 0, 0, "", "", "", buffer, 1), -2);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'y');
}

// A server that drips its replies or never ends one is given up at the reply's deadline or size bound.
TEST_F(AccountTest, RepliesThatDripOrNeverEndFailTheirStep) {
  // The 1 s limits and the 4096 bytes come back in the expected texts. The drips are long enough
  // to pass the limit: the shorter one is 27 bytes at 50 ms each, about 1.35 s. Since a byte
  // arrives every 50 ms, a timeout that started anew with each byte would never expire; the limit
  // has to span the whole reply.
  velnor::SmtpTimeouts timeouts{5, 5, 5, 1, 1, 1, 1, 4096};
  struct Case {
    int auth;
    std::vector<std::string> script;
    int result;
    std::string output;
  } cases[] = {
      {0, {"drip>220 a greeting that comes a byte at a time\r\n"}, -2, "CONNECT: Reply not complete within 1 s\r\n"},
      {1, {">220 hi\r\n", "<", "endless>250-and more, and more\r\n"}, -3, "EHLO: Reply longer than 4096 bytes"},
      {0, {">220 hi\r\n", "<", ">250 ok\r\n", "<", "drip>250 sender ok, but slowly\r\n"}, -7,
       "MAIL FROM: Reply not complete within 1 s"},
  };
  for (const Case& c : cases) {
    test::ScriptedPeer peer(c.script);
    velnor::SmtpAccount account{"me@sender.test", "127.0.0.1", peer.port(), 0, c.auth, "me@sender.test", "pw", ""};
    std::string output;
    auto start = std::chrono::steady_clock::now();
    // Calls the test below SMTPTest, which takes no timeouts, and turns its result into the same
    // numbers SMTPTest returns.
    EXPECT_EQ(velnor::AccountTestResult(velnor::SmtpAccountTest(account, timeouts, &output)), c.result);
    // Well below the 5 s of the other limits, so a step that waited for one of those would fail
    // here.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    EXPECT_EQ(output, c.output);
  }
}
