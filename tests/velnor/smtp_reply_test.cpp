/*
 * Checks how replies are read from a connection and how their codes are compared. The
 * parameterized tests run once over plain TCP and once over TLS: Open connects to a fresh peer,
 * which sends its prepared bytes at once, and the test then reads reply after reply from that one
 * stream. Reading several in a row shows that each call stops exactly at the end of its reply.
 * CheckSmtpReply needs no connection and is tested on strings.
 */
#include "velnor/connection.h"
#include "velnor/smtp_reply.h"

#include "tests/velnor/line_peer.h"
#include "tests/velnor/tls_peer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace velnor;

namespace {

struct ReplyCase {
  const char* name;
  std::string server;  // what the server sends
  bool close_after;    // then closes the connection
  // The expected return value and text of each ReadSmtpReply call, in order.
  std::vector<std::pair<bool, std::string>> replies;
};

// One code path for plain and TLS: the same conversations over both.
class SmtpReplies : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() {
    dir = new test::TempDir("smtpreply");
    ASSERT_TRUE(test::MakeCertificate(*dir));
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }

  // Opens a fresh connection whose server sends `server`.
  void Open(const std::string& server, bool close_after) {
    // Closes the previous case's connection before its peer is replaced below.
    connection.Close();
    if (GetParam()) {
      tls_peer = std::make_unique<test::TlsPeer>(*dir);
      ASSERT_TRUE(tls_peer->ready());
      ConnectResult c = ConnectTls("localhost", tls_peer->port(), nullptr, 5);
      ASSERT_TRUE(c.connection.IsOpen());
      ASSERT_TRUE(c.connection.IsTls());
      connection = std::move(c.connection);
      tls_peer->Send(server);
      if (close_after) tls_peer->CloseInput();
    } else {
      plain_peer = std::make_unique<test::LinePeer>();
      Ipv4Address local = 0;
      ParseIpv4("127.0.0.1", &local);
      // The connect completes while the peer only listens, because the system finishes the
      // handshake for a queued connection. That is why Accept can follow on the same thread.
      ConnectResult c = ConnectPlain(local, plain_peer->port(), nullptr, 5);
      ASSERT_TRUE(c.connection.IsOpen());
      ASSERT_FALSE(c.connection.IsTls());
      connection = std::move(c.connection);
      ASSERT_TRUE(plain_peer->Accept());
      plain_peer->Send(server);
      if (close_after) plain_peer->Close();
    }
  }

  static test::TempDir* dir;
  std::unique_ptr<test::TlsPeer> tls_peer;
  std::unique_ptr<test::LinePeer> plain_peer;
  // Declared after the peers, so it is destroyed before them and closes while they still exist.
  Connection connection;
};

test::TempDir* SmtpReplies::dir = nullptr;

}  // namespace

TEST_P(SmtpReplies, ReadToTheLastLine) {
  const std::string long_continuation = "250-" + std::string(2000, 'x') + "\r\n";
  const std::string long_last = "250 " + std::string(1500, 'y') + "\r\n";
  // The reply is the last line alone; continuation lines, with '-' after the code, are read and
  // dropped. A line too short to have that '-' ends the reply, so "25" and an empty line each
  // count as one. If the stream ends first, the call fails but still hands over the text it has,
  // as with "250 b" without a line end.
  const ReplyCase cases[] = {
      {"one line", "220 peer.test ready\r\n", false, {{true, "220 peer.test ready"}}},
      {"multi-line", "250-peer.test\r\n250-SIZE 1000\r\n250 HELP\r\n221 bye\r\n", false,
       {{true, "250 HELP"}, {true, "221 bye"}}},
      {"bare line ends", "250-a\n250 b\r354 go\r\n", false, {{true, "250 b"}, {true, "354 go"}}},
      {"short lines", "25\r\n\r\n", false, {{true, "25"}, {true, ""}}},
      // Over-long lines are cut, and the next reply still starts in step.
      {"over-long lines", long_continuation + long_last + "221 bye\r\n", false,
       {{true, "250 " + std::string(kSmtpReplyRoom - 4, 'y')}, {true, "221 bye"}}},
      {"closed inside a multi-line reply", "250-a\r\n250 b", true, {{false, "250 b"}}},
      {"closed before any reply", "", true, {{false, ""}}},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.server, c.close_after);
    for (const auto& [ok, text] : c.replies) {
      // Must be replaced even when the call fails: a connection closed before any reply leaves an
      // empty text, not the old one.
      std::string reply = "stale";
      EXPECT_EQ(ReadSmtpReply(connection, &reply, nullptr, 5), ok);
      EXPECT_EQ(reply, text);
    }
  }
}

TEST_P(SmtpReplies, WritesReachTheServer) {
  Open("", false);
  ASSERT_TRUE(connection.WriteString("MAIL FROM: <a@example.test>\r\n", nullptr));
  // The TLS peer's output is waited for up to a piece of the command, the plain peer's up to the
  // line end. The check below searches for the command instead of comparing, so other output
  // around it does no harm.
  std::string seen = GetParam() ? tls_peer->Output("example.test>") : plain_peer->ReceiveUntil("\r\n");
  EXPECT_NE(seen.find("MAIL FROM: <a@example.test>\r\n"), std::string::npos);
  connection.Close();
  EXPECT_FALSE(connection.IsOpen());
  // Writing after Close is allowed and reports failure.
  EXPECT_FALSE(connection.WriteString("QUIT\r\n", nullptr));
}

// The parameter chooses the transport in Open: false is plain, true is TLS. The name generator
// puts that word into the test names.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, SmtpReplies, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

// The error text is both input and output: a mismatch adds the reply to what earlier calls
// collected, and a match leaves it alone. A reply equal to the collected text, line end aside, is
// not added twice, so several recipients refused with the same words give one message.
TEST(CheckSmtpReply, MatchesLeadingCharactersAndCollectsMismatches) {
  struct Case {
    const char* code;
    const char* reply;
    const char* error_before;
    int result;
    const char* error_after;
  } cases[] = {
      {"250", "250 OK", "", 1, ""},
      {"250", "250", "", 1, ""},
      {"354", "554 5.5.1 no valid recipients", "", 0, "554 5.5.1 no valid recipients"},
      {"354", "554 5.5.1 no valid recipients", "554 5.5.1 no valid recipients", 0, "554 5.5.1 no valid recipients"},
      {"250", "550 b", "550 a", 0, "550 a550 b"},  // appended without a separator
      {"250", "550 a\r\n", "550 a", 0, "550 a"},   // the line end does not make it another reply
      {"2", "221 bye", "", 1, ""},                 // only as many characters as the code has
      {"2", "421 closing", "", 0, "421 closing"},
      {"250", "25", "", 0, "25"},
      {"+ok", "+OK ready", "", 1, ""},  // case is ignored
      {"220", "", "x", 0, "x"},
  };
  for (const Case& c : cases) {
    std::string error = c.error_before;
    EXPECT_EQ(CheckSmtpReply(c.code, c.reply, &error), c.result) << c.code << " " << c.reply;
    EXPECT_EQ(error, c.error_after) << c.code << " " << c.reply;
  }
}
