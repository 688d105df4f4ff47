// Implicit TLS against openssl s_server: the server name, and connections that fail. Reading and writing are in
// connection_test, over both transports.
#include "velnor/connection.h"
#include "velnor/handle_table.h"
#include "velnor/tls.h"

#include "tests/velnor/line_peer.h"
#include "tests/velnor/tls_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace velnor;

namespace {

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
    peer = std::make_unique<test::TlsPeer>(*dir);
    ASSERT_TRUE(peer->ready());
  }

  static test::TempDir* dir;
  std::unique_ptr<test::TlsPeer> peer;
};

test::TempDir* Tls::dir = nullptr;

}  // namespace

TEST_F(Tls, ByNameSendsTheServerName) {
  Connection c = std::move(ConnectTls("localhost", peer->port(), nullptr, 5).connection);
  ASSERT_TRUE(c.IsOpen());
  std::string notes = peer->Output("CIPHER is");
  EXPECT_NE(notes.find("TLS client extension \"server name\""), std::string::npos) << notes;
  EXPECT_NE(notes.find(".localhost"), std::string::npos) << notes;
}

TEST_F(Tls, ByAddressSendsNoServerName) {
  Connection c = std::move(ConnectTls("127.0.0.1", peer->port(), nullptr, 5).connection);
  ASSERT_TRUE(c.IsOpen());
  std::string notes = peer->Output("CIPHER is");
  ASSERT_NE(notes.find("CIPHER is"), std::string::npos);
  EXPECT_EQ(notes.find("server name"), std::string::npos) << notes;
}

TEST(TlsConnect, FailuresLeaveNothingOpen) {
  // Nothing listening: a port that was free a moment ago.
  int unused = 0;
  {
    test::LinePeer gone;
    unused = gone.port();
  }
  EXPECT_FALSE(SslConnection::Connect("127.0.0.1", unused, nullptr, 5).IsOpen());
  // A plain-text server: the handshake fails.
  test::LinePeer plain;
  std::thread server([&plain] {
    if (plain.Accept()) plain.Send("220 plain text\r\n");
  });
  EXPECT_FALSE(SslConnection::Connect("127.0.0.1", plain.port(), nullptr, 5).IsOpen());
  server.join();
  // A server that never answers the handshake: the connect time-out ends it.
  test::LinePeer silent;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SslConnection::Connect("127.0.0.1", silent.port(), nullptr, 1).IsOpen());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10);
}

TEST(TlsConnect, AHandshakeThatDripsEndsAtTheConnectTimeOut) {
  // The start of a record that announces 16 KiB, then a byte every 50 ms: every wait gets its byte.
  test::LinePeer dripping;
  std::atomic<bool> done = false;
  std::thread server([&] {
    if (!dripping.Accept()) return;
    dripping.Send(std::string("\x16\x03\x03\x40\x00", 5));
    while (!done && dripping.Send("\x02")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SslConnection::Connect("127.0.0.1", dripping.port(), nullptr, 1).IsOpen());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
  done = true;
  server.join();
}

TEST(TlsConnect, ARecordLongerThanTLSAllowsEndsTheHandshake) {
  // A record that announces 64 KiB, then bytes for it without end: refused long before the time-out, nothing piled up.
  test::LinePeer flooding;
  std::atomic<bool> done = false;
  std::thread server([&] {
    if (!flooding.Accept()) return;
    flooding.Send(std::string("\x16\x03\x03\xff\xff", 5));
    const std::string block(1 << 16, '\x02');
    while (!done && flooding.Send(block)) {
    }
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SslConnection::Connect("127.0.0.1", flooding.port(), nullptr, 20).IsOpen());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  done = true;
  server.join();
}

TEST(TlsConnect, AClearedRunFlagEndsAHandshakeWithinASecond) {
  test::LinePeer silent;
  int run = 1;
  std::thread stopper([&run] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    StopRunning(&run);
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SslConnection::Connect("127.0.0.1", silent.port(), &run, 30).IsOpen());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.3);
  stopper.join();
}
