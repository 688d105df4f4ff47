#include "velnor/handle_table.h"
#include "velnor/tls.h"

#include "tests/support/process.h"
#include "tests/velnor/line_peer.h"
#include "tests/velnor/tls_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace velnor;

namespace {

using Clock = std::chrono::steady_clock;

class Tls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new test::TempDir("tls");
    ASSERT_TRUE(test::MakeCertificate(*dir));
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override {
    SslInitLibrary();
    peer = std::make_unique<test::TlsPeer>(*dir);
    ASSERT_TRUE(peer->ready());
  }
  void Connect(const char* host = "localhost") { ASSERT_EQ(SslConnect(host, tls, peer->port()), 1); }

  static test::TempDir* dir;
  std::unique_ptr<test::TlsPeer> peer;
  SslConnection tls;
  char buffer[1024] = {};
};

test::TempDir* Tls::dir = nullptr;

bool Cleared(const SslConnection& c) { return !c.context && !c.session && !c.socket.IsOpen(); }

}  // namespace

TEST_F(Tls, ByNameSendsTheServerNameAndExchangesLines) {
  Connect("localhost");
  std::string notes = peer->Output("CIPHER is");
  EXPECT_NE(notes.find("TLS client extension \"server name\""), std::string::npos) << notes;
  EXPECT_NE(notes.find(".localhost"), std::string::npos) << notes;

  peer->Send("250-first\r\n250 last\r\n");
  EXPECT_EQ(SslReadLine(buffer, nullptr, tls, sizeof buffer), 11);
  EXPECT_STREQ(buffer, "250-first");
  EXPECT_EQ(SslReadLine(buffer, nullptr, tls, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "250 last");

  EXPECT_EQ(SslWriteString("EHLO client.test\r\n", tls), 1);
  EXPECT_NE(peer->Output("EHLO client.test").find("EHLO client.test\r\n"), std::string::npos);
  EXPECT_EQ(SslClose(tls), 1);
  EXPECT_TRUE(Cleared(tls));
}

TEST_F(Tls, ByAddressSendsNoServerName) {
  Connect("127.0.0.1");
  std::string notes = peer->Output("CIPHER is");
  ASSERT_NE(notes.find("CIPHER is"), std::string::npos);
  EXPECT_EQ(notes.find("server name"), std::string::npos) << notes;
}

TEST_F(Tls, LineEndsAndPiecesAsOverPlainSockets) {
  Connect();
  peer->Send("25");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  peer->Send("0 OK\r");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  peer->Send("\nbare\rlf\n0123456789");
  const char* expected[] = {"250 OK", "bare", "lf"};
  for (const char* line : expected) {
    EXPECT_GT(SslReadLine(buffer, nullptr, tls, sizeof buffer), 0);
    EXPECT_STREQ(buffer, line);
  }
  // size - 1 bytes at most: a longer line comes in pieces.
  char small[5];
  EXPECT_EQ(SslReadLine(small, nullptr, tls, sizeof small), 4);
  EXPECT_STREQ(small, "0123");
}

TEST_F(Tls, SilentServerEndsTheWaitAfterTheTimeOut) {
  Connect();
  Clock::time_point start = Clock::now();
  EXPECT_EQ(SslReadLine(buffer, nullptr, tls, sizeof buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 0.9);
}

TEST_F(Tls, ClearedRunFlagStopsAWaitPromptly) {
  Connect();
  int run = 1;
  std::thread stopper([&run] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    StopRunning(&run);
  });
  Clock::time_point start = Clock::now();
  EXPECT_EQ(SslReadLine(buffer, &run, tls, sizeof buffer), 0);
  stopper.join();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10);
  EXPECT_EQ(SslWriteString("QUIT\r\n", tls, &run), 0);
}

TEST_F(Tls, PeerClosingMidLineEndsTheRead) {
  Connect();
  peer->Send("abc");
  peer->CloseInput();
  EXPECT_EQ(SslReadLine(buffer, nullptr, tls, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "abc");
}

TEST(TlsConnect, FailuresLeaveTheRecordCleared) {
  SslInitLibrary();
  SslConnection tls;
  // Nothing listening.
  EXPECT_EQ(SslConnect("127.0.0.1", tls, test::FreePort()), 0);
  EXPECT_TRUE(Cleared(tls));
  // A plain-text server: the handshake fails.
  test::LinePeer plain;
  std::thread server([&plain] {
    if (plain.Accept()) plain.Send("220 plain text\r\n");
  });
  EXPECT_EQ(SslConnect("127.0.0.1", tls, plain.port()), 0);
  server.join();
  EXPECT_TRUE(Cleared(tls));
  // A server that never answers the handshake: the connect time-out ends it.
  test::LinePeer silent;
  Clock::time_point start = Clock::now();
  EXPECT_EQ(SslConnect("127.0.0.1", tls, silent.port(), nullptr, 1), 0);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10);
  EXPECT_TRUE(Cleared(tls));
}
