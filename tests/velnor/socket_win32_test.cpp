// The plain TCP transport on Winsock, against a peer the test plays on loopback: connecting, sending with a full
// buffer and a run flag, reading lines, and the errors a failed connect reports.
#include "velnor/connection.h"
#include "velnor/handle_table.h"
#include "velnor/socket.h"

#include "tests/velnor/line_peer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace velnor;

namespace {

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Connecting before Accept works on one thread because the system completes the connection on the
// listening side and queues it until Accept takes it.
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

TEST_F(PlainPeer, SendsEverythingEvenWhenTheSocketIsFull) {
  std::string big(8 << 20, '\0');
  // The pattern repeats every 23 bytes and no power of two is a multiple of 23, so a lost block
  // shows: dropping 4096 bytes shifts the letters after it by 2 (4096 % 23).
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 23);
  std::string received;
  // The reader has to run beside Write: with nobody reading, a send larger than the socket buffers
  // could only wait out its 30 seconds.
  std::thread reader([&] { received = peer.ReceiveAll(); });
  EXPECT_TRUE(client.Write(big, nullptr, 30));
  client.Close();
  reader.join();
  EXPECT_EQ(received, big);
}

TEST_F(PlainPeer, ClearedRunFlagStopsASendThatCannotProceed) {
  int run = 1;
  std::thread stopper([&run] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    StopRunning(&run);
  });
  // Nobody reads at the peer, so 64 MiB cannot drain. Ending in under 5 seconds shows that the
  // flag stopped Write and not its 30-second limit.
  const std::string big(64 << 20, 'x');
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(client.Write(big, &run, 30));
  stopper.join();
  EXPECT_LT(SecondsSince(start), 5.0);
}

TEST_F(PlainPeer, ReadsLinesSplitAcrossSendsAndSeesTheClose) {
  // Winsock has no per-call non-blocking receive: the socket keeps polling.
  EXPECT_FALSE(client.ReceiveWithWait());
  Connection connection(std::move(client));
  // The second line comes without its end, so the first ReadLine must return "220 ready" alone and
  // keep "250-first" for the next call.
  ASSERT_TRUE(peer.Send("220 ready\r\n250-first"));
  char line[64];
  ReadWait wait;
  wait.idle = std::chrono::milliseconds(2000);
  LineRead read = connection.ReadLine(line, sizeof line - 1, wait);
  EXPECT_EQ(read.end, LineEnd::kLine);
  EXPECT_STREQ(line, "220 ready");

  std::thread later([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // CR and LF arrive 100 ms apart, so a line end cut in two must still count as one, with no
    // stray LF opening "250 last".
    peer.Send(" part\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    peer.Send("\n250 last\r\n");
    peer.Close();
  });
  read = connection.ReadLine(line, sizeof line - 1, wait);
  EXPECT_EQ(read.end, LineEnd::kLine);
  EXPECT_STREQ(line, "250-first part");
  read = connection.ReadLine(line, sizeof line - 1, wait);
  EXPECT_EQ(read.end, LineEnd::kLine);
  EXPECT_STREQ(line, "250 last");
  read = connection.ReadLine(line, sizeof line - 1, wait);
  EXPECT_EQ(read.end, LineEnd::kClosed);
  later.join();
}

TEST_F(PlainPeer, AReadWithNothingComingTimesOut) {
  Connection connection(std::move(client));
  char line[64];
  ReadWait wait;
  wait.idle = std::chrono::milliseconds(300);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(connection.ReadLine(line, sizeof line - 1, wait).end, LineEnd::kTimeout);
  // The lower bound leaves 10 ms of slack under the 300 ms idle wait for coarse timers, yet still
  // catches a read that gives up at once.
  EXPECT_GE(SecondsSince(start), 0.29);
  EXPECT_LT(SecondsSince(start), 3.0);
}

TEST(Connect, RefusedPortGivesTheSystemError) {
  int port = 0;
  {
    test::LinePeer gone;  // a port that was free a moment ago and that nothing listens on now
    port = gone.port();
  }
  int error = 0;
  Socket s = ConnectTcp("127.0.0.1", port, 5, nullptr, &error);
  EXPECT_FALSE(s.IsOpen());
  // Winsock's own code is WSAECONNREFUSED; callers are to get the errno value.
  EXPECT_EQ(error, ECONNREFUSED);
  const std::string text = SystemErrorText(error);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find("Unknown"), std::string::npos) << text;
  EXPECT_NE(text.back(), '\n');
}

TEST(Connect, ByName) {
  test::LinePeer peer;
  int error = -1;
  Socket s = ConnectTcp("localhost", peer.port(), 5, nullptr, &error);
  EXPECT_TRUE(s.IsOpen()) << SystemErrorText(error);
  EXPECT_TRUE(peer.Accept());
}

TEST(Address, DottedAndFormatted) {
  Ipv4Address a = 0;
  ASSERT_TRUE(ParseIpv4("127.0.0.2", &a));
  EXPECT_EQ(FormatIpv4(a), "127.0.0.2");
  EXPECT_EQ(ResolveIpv4("127.0.0.2"), std::vector<Ipv4Address>{a});
  // Refused in turn: nothing, three parts, a name, five parts, and a part above 255.
  for (const char* bad : {"", "127.0.0", "mx1.example.test", "1.2.3.4.5", "256.0.0.1"}) EXPECT_FALSE(ParseIpv4(bad, &a)) << bad;
}
