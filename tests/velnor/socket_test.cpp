#include "velnor/handle_table.h"
#include "velnor/socket.h"

#include "tests/support/process.h"
#include "tests/velnor/line_peer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

using namespace velnor;

namespace {

using Clock = std::chrono::steady_clock;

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

  // The server sends each chunk as its own segment, a little apart, while the client reads.
  std::thread SendApart(std::vector<std::string> chunks, bool close_after) {
    return std::thread([this, chunks = std::move(chunks), close_after] {
      for (const std::string& c : chunks) {
        peer.Send(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (close_after) peer.Close();
    });
  }

  test::LinePeer peer;
  Socket client;
};

struct Read {
  int result;
  std::string text;
  bool operator==(const Read&) const = default;
};

void PrintTo(const Read& r, std::ostream* os) { *os << "{" << r.result << ", \"" << r.text << "\"}"; }

struct LineCase {
  const char* name;
  std::vector<std::string> chunks;
  bool close_after;
  int size;
  std::vector<Read> reads;
};

}  // namespace

TEST_F(PlainPeer, LinesAsTheServerSendsThem) {
  // Each case runs on a fresh connection.
  const LineCase cases[] = {
      {"split over reads", {"25", "0 O", "K\r\n"}, false, 1024, {{1, "250 OK"}}},
      {"every line end", {"a\r\nb\nc\rd\r\n"}, false, 1024, {{1, "a"}, {1, "b"}, {1, "c"}, {1, "d"}}},
      {"CR and LF in two reads", {"x\r", "\ny\r\n"}, false, 1024, {{1, "x"}, {1, "y"}}},
      {"bare CR then text", {"x\r", "y\n"}, false, 1024, {{1, "x"}, {1, "y"}}},
      {"empty line", {"\r\n", "z\r\n"}, false, 1024, {{1, ""}, {1, "z"}}},
      // Room is size - 3 = 13: the line comes in pieces; a piece that fills the room exactly keeps its line end.
      {"longer than the buffer",
       {"abcdefghijklmnopqrstuvwxyz\r\nnext\r\n"},
       false,
       16,
       {{1, "abcdefghijklm"}, {1, "nopqrstuvwxyz"}, {1, "next"}}},
      {"closed mid-line", {"abc"}, true, 1024, {{0, "abc"}}},
      {"closed after a line", {"one\r\n"}, true, 1024, {{1, "one"}, {0, ""}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases[0]) SetUp();
    std::thread server = SendApart(c.chunks, c.close_after);
    std::vector<Read> got;
    std::vector<char> buffer(c.size);
    for (size_t i = 0; i < c.reads.size(); ++i) {
      int result = SocketReadLine(c.size, nullptr, client, buffer.data(), 5);
      got.push_back({result, buffer.data()});
    }
    server.join();
    EXPECT_EQ(got, c.reads);
  }
}

TEST_F(PlainPeer, BytesAfterALineWaitForTheNextRead) {
  peer.Send("one\r\ntwo\r\nthr");
  char buffer[1024];
  ASSERT_EQ(SocketReadLine(sizeof buffer, nullptr, client, buffer, 5), 1);
  EXPECT_STREQ(buffer, "one");
  // What arrived with the first line is readable without the peer sending more.
  EXPECT_EQ(SocketReadable(client), 1);
  ASSERT_EQ(SocketReadLine(sizeof buffer, nullptr, client, buffer, 5), 1);
  EXPECT_STREQ(buffer, "two");
  peer.Send("ee\r\n");
  ASSERT_EQ(SocketReadLine(sizeof buffer, nullptr, client, buffer, 5), 1);
  EXPECT_STREQ(buffer, "three");
  EXPECT_EQ(SocketReadable(client), 0);
}

TEST_F(PlainPeer, SilentServerEndsTheWaitAfterTheTimeOut) {
  char buffer[1024];
  Clock::time_point start = Clock::now();
  EXPECT_EQ(SocketReadLine(sizeof buffer, nullptr, client, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_GE(SecondsSince(start), 0.9);
}

TEST_F(PlainPeer, GreetingWithoutLineEndIsReturnedAfterTheTimeOut) {
  peer.Send("220 no line end");
  char buffer[1024];
  EXPECT_EQ(SocketReadLine(sizeof buffer, nullptr, client, buffer, 1), 1);
  EXPECT_STREQ(buffer, "220 no line end");
}

TEST_F(PlainPeer, ClearedRunFlagStopsAWaitPromptly) {
  int run = 1;
  std::thread stopper([&run] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    StopRunning(&run);
  });
  char buffer[1024];
  Clock::time_point start = Clock::now();
  EXPECT_EQ(SocketReadLine(sizeof buffer, &run, client, buffer, 60), 0);
  stopper.join();
  EXPECT_LT(SecondsSince(start), 10);  // far below the 60-second time-out
  // A flag that already reads 0 gives up at once, also for sending.
  EXPECT_EQ(SocketSendAll(client, &run, "QUIT\r\n"), 0);
}

TEST_F(PlainPeer, ClearedRunFlagStopsASendThatCannotProceed) {
  // The peer reads nothing: the socket buffers fill and the send waits until the flag is cleared.
  int run = 1;
  std::thread stopper([&run] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    StopRunning(&run);
  });
  std::string big(64 << 20, 'x');
  EXPECT_EQ(SocketSendAll(client, &run, big), 0);
  stopper.join();
}

TEST_F(PlainPeer, SendsEverythingEvenWhenTheSocketIsFull) {
  std::string big(8 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 23);
  std::string received;
  std::thread reader([&] { received = peer.ReceiveAll(); });
  EXPECT_EQ(SocketSendAll(client, nullptr, big), 1);
  client.Close();
  reader.join();
  EXPECT_EQ(received, big);
}

TEST_F(PlainPeer, ReadableOnlyOnceDataArrives) {
  EXPECT_EQ(SocketReadable(client), 0);
  peer.Send("x");
  ASSERT_EQ(WaitForFd(client.fd(), POLLIN, nullptr, 5000), WaitResult::kReady);
  EXPECT_EQ(SocketReadable(client), 1);
}

TEST(Connect, RefusedPortGivesTheSystemError) {
  int port = test::FreePort();  // nothing listens there
  int error = 0;
  Socket s = ConnectTcp("127.0.0.1", port, 5, nullptr, &error);
  EXPECT_FALSE(s.IsOpen());
  EXPECT_EQ(error, ECONNREFUSED);
  EXPECT_EQ(SystemErrorText(error), "Connection refused");
}

TEST(Connect, ByName) {
  test::LinePeer peer;
  int error = -1;
  Socket s = ConnectTcp("localhost", peer.port(), 5, nullptr, &error);
  EXPECT_TRUE(s.IsOpen()) << SystemErrorText(error);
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
