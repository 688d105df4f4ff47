// Logins against a real server (dovecot on 127.0.0.1) that refuses them. A refused login makes the server slow
// down the next logins from the same address, so each test that needs one has a server of its own.
#include "tests/velnor/pop3/dovecot_peer.h"
#include "tests/velnor/pop3/pop3_test_util.h"

#include <gtest/gtest.h>

using test::QueryLog;

TEST(Pop3Login, DetectAcceptsAGoodLoginAndConnectRefusesABadPassword) {
  test::DovecotPeer server;
  ASSERT_EQ(server.error(), "");
  std::vector<std::string> ids = server.AddMailbox("ann@example.test", "right", {"Subject: s\n\nbody\n"});
  for (int ssl : {0, 1}) {
    char buffer[64] = "untouched";
    int port = ssl ? server.tls_port() : server.port();
    EXPECT_EQ(Pop3Detect("127.0.0.1", port, ssl, "ann@example.test", "right", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "untouched");
  }
  EXPECT_EQ(server.MailboxIds("ann@example.test"), ids);

  int handle = Pop3Start("ann@example.test", 0);
  EXPECT_EQ(Pop3CONNECT(handle, "127.0.0.1", server.tls_port(), 1, "ann@example.test", "wrong"), 0);
  EXPECT_EQ(QueryLog(handle, 0), "-ERR [AUTH] Authentication failed.");
  std::string log = QueryLog(handle, 1);
  size_t pass = log.find("] SEND: PASS ********\r\n[");
  EXPECT_NE(pass, std::string::npos) << log;
  EXPECT_NE(log.find("] RECV: -ERR [AUTH] Authentication failed.\r\n", pass), std::string::npos) << log;
  EXPECT_EQ(log.find("wrong"), std::string::npos);
  EXPECT_EQ(Pop3STAT(handle), 0);
  Pop3Clear(handle);
}

// A server with a certificate of its own: refused while nothing is remembered, accepted once a trust file keeps the
// first one seen.
TEST(Pop3Login, AServerWithACertificateOfItsOwnIsTrustedAtFirstSight) {
  test::DovecotPeer server({.self_signed = true});
  ASSERT_EQ(server.error(), "");
  server.AddMailbox("own@example.test", "right", {"Subject: s\n\nbody\n"});
  const std::string port = std::to_string(server.tls_port());
  char buffer[256] = "";
  EXPECT_EQ(Pop3Detect("127.0.0.1", server.tls_port(), 1, "own@example.test", "right", buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), "SSL certificate of 127.0.0.1:" + port + " refused: unknown issuer\r\n");

  test::TempDir data("data");
  const std::string trust_file = data / "certificates.ini";
  ASSERT_EQ(SslTrustFile(trust_file.c_str()), 1);
  EXPECT_EQ(Pop3Detect("127.0.0.1", server.tls_port(), 1, "own@example.test", "right", buffer, sizeof buffer), 1);
  int handle = Pop3Start("own@example.test", 0);
  EXPECT_EQ(Pop3CONNECT(handle, "127.0.0.1", server.tls_port(), 1, "own@example.test", "right"), 1);
  EXPECT_EQ(Pop3STAT(handle), 1);
  Pop3QUIT(handle);
  Pop3Clear(handle);
  const std::string pinned = "127.0.0.1:" + port + "=" + test::CertificateFingerprint(server.CertificateFile());
  EXPECT_NE(test::ReadFile(trust_file).find(pinned), std::string::npos) << test::ReadFile(trust_file);
  SslTrustFile(nullptr);
}

TEST(Pop3Login, DetectRefusesABadPassword) {
  test::DovecotPeer server;
  ASSERT_EQ(server.error(), "");
  server.AddMailbox("bob@example.test", "right", {});
  char buffer[128] = "";
  EXPECT_EQ(Pop3Detect("127.0.0.1", server.port(), 0, "bob@example.test", "wrong", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "PASS: -ERR [AUTH] Authentication failed.");
}

// The server allows one session per mailbox: a second one waits for the first, gives up after about ten seconds
// and is refused.
TEST(Pop3Login, MailboxLockedByAnotherSession) {
  test::DovecotPeer server;
  ASSERT_EQ(server.error(), "");
  server.AddMailbox("cy@example.test", "right", {"Subject: s\n\nbody\n"});
  int first = Pop3Start("cy@example.test", 0);
  int second = Pop3Start("cy as another account", 0);
  ASSERT_EQ(Pop3CONNECT(first, "127.0.0.1", server.port(), 0, "cy@example.test", "right"), 1);
  EXPECT_EQ(Pop3CONNECT(second, "127.0.0.1", server.port(), 0, "cy@example.test", "right"), 0);
  EXPECT_EQ(QueryLog(second, 0), "-ERR [IN-USE] Mailbox is locked by another POP3 session.");
  EXPECT_EQ(Pop3STAT(first), 1);
  EXPECT_EQ(Pop3QUIT(first), 1);
  EXPECT_EQ(Pop3CONNECT(second, "127.0.0.1", server.port(), 0, "cy@example.test", "right"), 1);
  EXPECT_EQ(Pop3STAT(second), 1);
  Pop3Clear(first);
  Pop3Clear(second);
}
