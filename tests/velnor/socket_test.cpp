// Plain TCP: connecting, sending, addresses. Line reading is in connection_test, over both transports.
#include "velnor/handle_table.h"
#include "velnor/socket.h"

#include "tests/support/process.h"
#include "tests/velnor/line_peer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

using namespace velnor;

namespace {

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A client socket connected to a peer the test plays.
class PlainPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    int error = -1;
    client = ConnectTcp("127.0.0.1", peer.port(), 5, nullptr, &error);
    ASSERT_TRUE(client.IsOpen()) << SystemErrorText(error);
    EXPECT_EQ(error, 0);
    ASSERT_TRUE(peer.Accept());
  }

  test::LinePeer peer;
  Socket client;
};

}  // namespace

TEST_F(PlainPeer, ClearedRunFlagStopsASendThatCannotProceed) {
  // The peer reads nothing: the socket buffers fill and the send waits until the flag is cleared, also on a socket
  // whose receives wait (its sends must not). Winsock has no per-call non-blocking receive: there the socket refuses
  // to wait in its receives and keeps polling.
  for (bool receive_waits : {false, true}) {
    SCOPED_TRACE(receive_waits ? "receives wait" : "polls");
    if (receive_waits) {
      SetUp();
      client.ReceiveWithWait();
    }
    int run = 1;
    std::thread stopper([&run] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      StopRunning(&run);
    });
    std::string big(64 << 20, 'x');
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(client.Write(big, &run, 30));
    stopper.join();
    EXPECT_LT(SecondsSince(start), 5.0);
  }
}

TEST_F(PlainPeer, SendsEverythingEvenWhenTheSocketIsFull) {
  std::string big(8 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 23);
  std::string received;
  std::thread reader([&] { received = peer.ReceiveAll(); });
  EXPECT_TRUE(client.Write(big, nullptr, 30));
  client.Close();
  reader.join();
  EXPECT_EQ(received, big);
  EXPECT_TRUE(peer.EndedInOrder());
}

TEST_F(PlainPeer, TheCloseEndsTheStreamAfterTheLastWrite) {
  // A command written just before the close arrives, then the end of the stream: never a reset, which may lose it.
  ASSERT_TRUE(client.Write("QUIT\r\n", nullptr, 5));
  client.Close();
  EXPECT_EQ(peer.ReceiveAll(), "QUIT\r\n");
  EXPECT_TRUE(peer.EndedInOrder());
}

TEST(Connect, RefusedPortGivesTheSystemError) {
  int port = test::FreePort();  // nothing listens there
  int error = 0;
  Socket s = ConnectTcp("127.0.0.1", port, 5, nullptr, &error);
  EXPECT_FALSE(s.IsOpen());
  EXPECT_EQ(error, ECONNREFUSED);
  // The system's own words, without the line end Windows puts after them.
  std::string text = SystemErrorText(error);
  EXPECT_NE(text.find("refused"), std::string::npos) << text;
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
}

TEST(Connect, ByName) {
  test::LinePeer peer;
  int error = -1;
  Socket s = ConnectTcp("localhost", peer.port(), 5, nullptr, &error);
  EXPECT_TRUE(s.IsOpen()) << SystemErrorText(error);
  EXPECT_TRUE(peer.Accept());
}

TEST(Connect, TimesOutWhenTheServerDoesNotAnswer) {
  // A listener whose accept queue is full (backlog 0 holds one) drops new connection requests unanswered.
  test::LinePeer peer("127.0.0.1", 0, 0);
  Socket fill = ConnectTcp("127.0.0.1", peer.port(), 5, nullptr, nullptr);
  ASSERT_TRUE(fill.IsOpen());
  int error = 0;
  Clock::time_point start = Clock::now();
  Socket s = ConnectTcp("127.0.0.1", peer.port(), 1, nullptr, &error);
  EXPECT_FALSE(s.IsOpen());
  EXPECT_EQ(error, ETIMEDOUT);
  EXPECT_LT(SecondsSince(start), 10);
}

TEST(Address, DottedAndFormatted) {
  Ipv4Address a = 0;
  ASSERT_TRUE(ParseIpv4("127.0.0.2", &a));
  EXPECT_EQ(FormatIpv4(a), "127.0.0.2");
  EXPECT_EQ(ResolveIpv4("127.0.0.2"), std::vector<Ipv4Address>{a});
  for (const char* bad : {"", "127.0.0", "mx1.example.test", "1.2.3.4.5", "256.0.0.1"}) EXPECT_FALSE(ParseIpv4(bad, &a)) << bad;
}
