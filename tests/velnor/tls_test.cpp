// Implicit TLS against openssl s_server: the server name, many handshakes side by side, a server whose records come
// in pieces, and connections that fail. Reading and writing are in connection_test, over both transports.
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
#include <vector>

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

// Between one client and the TLS server: the client's bytes go on whole, the server's in pieces of at most `piece`
// bytes a millisecond apart, so the client's receives see its records cut anywhere.
class SplittingRelay {
 public:
  SplittingRelay(int server_port, size_t piece)
      : thread_([this, server_port, piece] { Run(server_port, piece); }) {}
  ~SplittingRelay() {
    done_ = true;
    thread_.join();
  }
  int port() const { return listener_.port(); }

 private:
  void Run(int server_port, size_t piece) {
    if (!listener_.Accept()) return;
    Socket server = ConnectTcp("127.0.0.1", server_port, 5, nullptr, nullptr);
    size_t forwarded = 0;
    char chunk[4096];
    while (!done_ && server.IsOpen()) {
      const std::string from_client = listener_.ReceiveUntil("\x01never", 2);
      if (from_client.size() > forwarded &&
          !server.Write(std::string_view(from_client).substr(forwarded), nullptr, 5))
        return;
      forwarded = from_client.size();
      if (server.WaitReadable(nullptr, 2) != WaitResult::kReady) continue;
      const ssize_t n = server.Peek(chunk, sizeof chunk);
      if (n == kWouldBlock) continue;
      if (n <= 0) return;
      server.Take(static_cast<size_t>(n));
      for (std::string_view rest(chunk, static_cast<size_t>(n)); !rest.empty() && !done_;) {
        if (!listener_.Send(rest.substr(0, piece))) return;
        rest.remove_prefix(std::min(piece, rest.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }

  test::LinePeer listener_;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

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

TEST_F(Tls, AServerWhoseRecordsComeInPiecesIsConnected) {
  for (size_t piece : {1, 2, 5, 7, 64}) {
    SCOPED_TRACE(piece);
    SplittingRelay relay(peer->port(), piece);
    EXPECT_TRUE(SslConnection::Connect("localhost", relay.port(), nullptr, 20).IsOpen());
  }
}

TEST_F(Tls, ManyHandshakesAtOnceAllSucceed) {
  // Several servers, each answering one client at a time, and many threads starting and ending sessions at once:
  // sessions are made and freed on some threads while others are in the middle of their handshakes.
  std::vector<std::unique_ptr<test::TlsPeer>> servers;
  for (int i = 0; i < 8; ++i) {
    servers.push_back(std::make_unique<test::TlsPeer>(*dir));
    ASSERT_TRUE(servers.back()->ready());
  }
  constexpr int kThreads = 64, kEach = 5;
  std::atomic<int> connected = 0, tried = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < kEach; ++k, ++tried)
        if (SslConnection::Connect("localhost", servers[(i + k) % servers.size()]->port(), nullptr, 30).IsOpen())
          ++connected;
    });
  // The servers' notes on each handshake are read meanwhile: a full pipe would stop them.
  while (tried < kThreads * kEach)
    for (auto& server : servers) server->Output("\x01never", 5);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(connected, kThreads * kEach);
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

