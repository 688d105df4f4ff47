// The line channel over plain TCP and implicit TLS: one set of cases for both, through the Connection the SMTP and
// POP3 clients use.
#include "velnor/connection.h"
#include "velnor/handle_table.h"

#include "tests/velnor/stream_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace velnor;
using namespace std::chrono_literals;

namespace {

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One read's outcome with its own copy of the text, so that results outlive the read buffer and
// whole sequences compare with ==.
struct Read {
  LineEnd end;
  std::string text;
  bool operator==(const Read&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Read; it
// makes a failed comparison show the end as a number and the text.
void PrintTo(const Read& r, std::ostream* os) { *os << "{" << static_cast<int>(r.end) << ", \"" << r.text << "\"}"; }

// Fixture for the cases below: the test thread reads from the client end of peer while the server
// end sends, from a second thread where timing matters.
class Lines : public test::PlainAndTlsTest {
 protected:
  Read ReadOne(size_t room, const ReadWait& wait) {
    // room does not count the NUL, hence the extra byte: with room 13, a read may return 13
    // characters and put the NUL at index 13.
    std::vector<char> buffer(room + 1);
    LineRead read = peer->client().ReadLine(buffer.data(), room, wait);
    EXPECT_EQ(buffer[read.length], '\0');
    return {read.end, std::string(buffer.data(), read.length)};
  }

  // The server sends each chunk on its own, a little apart, while the client reads.
  std::thread SendApart(std::vector<std::string> chunks, bool close_after) {
    // The chunks are moved into the thread, since the parameter is gone once this function
    // returns. The fixture is held only by pointer, so the caller must join before the test ends.
    return std::thread([this, chunks = std::move(chunks), close_after] {
      for (const std::string& c : chunks) {
        peer->Send(c);
        std::this_thread::sleep_for(20ms);
      }
      if (close_after) peer->Close();
    });
  }
};

// No run flag and a long idle time, for reads whose outcome is already on its way; a timeout there
// means a failure.
const ReadWait kPatient{nullptr, 5000ms};

}  // namespace

// Makes exactly as many reads as a case lists. With room 13, the 26 letters come as
// "abcdefghijklm" marked kFull, then "nopqrstuvwxyz" marked kLine, with no empty line after it. An
// LF that arrives in the chunk after its CR must not produce an empty line either.
TEST_P(Lines, AsTheServerSendsThem) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;  // none may start with a letter openssl s_server takes as a command
    bool close_after;
    size_t room;
    std::vector<Read> reads;
  } cases[] = {
      {"split over reads", {"2", "50 O", "\r\n"}, false, 1021, {{LineEnd::kLine, "250 O"}}},
      {"every line end", {"a\r\nb\nc\rd\r\n"}, false, 1021,
       {{LineEnd::kLine, "a"}, {LineEnd::kLine, "b"}, {LineEnd::kLine, "c"}, {LineEnd::kLine, "d"}}},
      {"CR and LF in two reads", {"x\r", "\ny\r\n"}, false, 1021, {{LineEnd::kLine, "x"}, {LineEnd::kLine, "y"}}},
      {"bare CR then text", {"x\r", "y\n"}, false, 1021, {{LineEnd::kLine, "x"}, {LineEnd::kLine, "y"}}},
      {"empty line", {"\r\n", "z\r\n"}, false, 1021, {{LineEnd::kLine, ""}, {LineEnd::kLine, "z"}}},
      // A piece that fills the room exactly keeps its line end.
      {"longer than the room", {"abcdefghijklmnopqrstuvwxyz\r\nnext\r\n"}, false, 13,
       {{LineEnd::kFull, "abcdefghijklm"}, {LineEnd::kLine, "nopqrstuvwxyz"}, {LineEnd::kLine, "next"}}},
      {"closed mid-line", {"abc"}, true, 1021, {{LineEnd::kClosed, "abc"}}},
      {"closed after a line", {"one\r\n"}, true, 1021, {{LineEnd::kLine, "one"}, {LineEnd::kClosed, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    std::thread server = SendApart(c.chunks, c.close_after);
    std::vector<Read> got;
    for (size_t i = 0; i < c.reads.size(); ++i) got.push_back(ReadOne(c.room, kPatient));
    // Joined before the comparison, so the thread is done with peer before the next case calls
    // Open.
    server.join();
    EXPECT_EQ(got, c.reads);
  }
}

// One send holds two lines and a part: "thr" has to survive in the connection until "ee\r\n"
// completes it as "three".
TEST_P(Lines, BytesAfterALineWaitForTheNextRead) {
  Open();
  peer->Send("one\r\ntwo\r\nthr");
  EXPECT_EQ(ReadOne(1021, kPatient), (Read{LineEnd::kLine, "one"}));
  EXPECT_EQ(ReadOne(1021, kPatient), (Read{LineEnd::kLine, "two"}));
  peer->Send("ee\r\n");
  EXPECT_EQ(ReadOne(1021, kPatient), (Read{LineEnd::kLine, "three"}));
}

TEST_P(Lines, EachWaitEndsAfterItsIdleTime) {
  Open();
  Clock::time_point start = Clock::now();
  EXPECT_EQ(ReadOne(1021, ReadWait{nullptr, 300ms}), (Read{LineEnd::kTimeout, ""}));
  // A little under the 300 ms asked for, to allow for timer rounding.
  EXPECT_GE(SecondsSince(start), 0.25);
  // What came before the silence stays in the buffer: a greeting without line end.
  peer->Send("220 no line end");
  EXPECT_EQ(ReadOne(1021, ReadWait{nullptr, 300ms}), (Read{LineEnd::kTimeout, "220 no line end"}));
}

TEST_P(Lines, ADripEndsAtTheDeadlineThoughNoWaitTimesOut) {
  Open();
  std::atomic<bool> done = false;
  std::thread drip([&] {
    // Up to 100 bytes at 30 ms apart last about 3 s, well past the 400 ms deadline, and each gap
    // is far below the 1000 ms idle time.
    for (int i = 0; i < 100 && !done; ++i) {
      peer->Send("2");
      std::this_thread::sleep_for(30ms);
    }
  });
  Clock::time_point start = Clock::now();
  Read read = ReadOne(1021, ReadWait{nullptr, 1000ms, Clock::now() + 400ms});
  double seconds = SecondsSince(start);
  // Ends the drip early; otherwise the join would wait for the rest of its 3 s.
  done = true;
  drip.join();
  EXPECT_EQ(read.end, LineEnd::kDeadline);
  EXPECT_FALSE(read.text.empty());
  EXPECT_GE(seconds, 0.35);
  EXPECT_LT(seconds, 1.0);  // below the idle time: only the deadline ended it
}

TEST_P(Lines, ClearedRunFlagEndsAWaitAndRefusesWrites) {
  Open();
  int run = 1;
  std::thread stopper([&run] {
    std::this_thread::sleep_for(100ms);
    StopRunning(&run);
  });
  Clock::time_point start = Clock::now();
  // The idle time is a minute, so an end within a second can only come from the flag cleared after
  // 100 ms.
  EXPECT_EQ(ReadOne(1021, ReadWait{&run, 60000ms}), (Read{LineEnd::kStopped, ""}));
  stopper.join();
  EXPECT_LT(SecondsSince(start), 1.0);
  // The connection has not been closed here: the cleared flag alone makes the write fail.
  EXPECT_FALSE(peer->client().WriteString("QUIT\r\n", &run));
}

// With a grace, a reply the server is sending when the flag is cleared is still read; silence ends the wait when
// the grace is over.
TEST_P(Lines, AGraceAfterTheStopLetsAReplyInFlightArrive) {
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "answers" : "silent");
    Open();
    int run = 1;
    // The flag is cleared at about 100 ms and the reply sent at about 200 ms, inside the grace
    // that lasts until about 600 ms. Both variants therefore end in under a second, the silent one
    // as kStopped.
    std::thread server([&] {
      std::this_thread::sleep_for(100ms);
      StopRunning(&run);
      std::this_thread::sleep_for(100ms);
      if (answers) peer->Send("250 queued\r\n");
    });
    Clock::time_point start = Clock::now();
    // time_point::max() means no deadline, leaving the flag and its grace to end the wait.
    Read read = ReadOne(1021, ReadWait{&run, 60000ms, Clock::time_point::max(), 500ms});
    double seconds = SecondsSince(start);
    server.join();
    const Read expected = answers ? Read{LineEnd::kLine, "250 queued"} : Read{LineEnd::kStopped, ""};
    EXPECT_EQ(read, expected);
    EXPECT_LT(seconds, 1.0);
  }
}

TEST_P(Lines, WritesReachTheServerUntilTheConnectionCloses) {
  Open();
  ASSERT_TRUE(peer->client().WriteString("MAIL FROM:<a@example.test>\r\n", nullptr));
  EXPECT_NE(peer->Received("example.test>").find("MAIL FROM:<a@example.test>\r\n"), std::string::npos);
  peer->client().Close();
  EXPECT_FALSE(peer->client().IsOpen());
  EXPECT_FALSE(peer->client().WriteString("QUIT\r\n", nullptr));
  // After a local Close a read reports kClosed with no text, as it does when the server closes
  // after a complete line.
  EXPECT_EQ(ReadOne(1021, kPatient), (Read{LineEnd::kClosed, ""}));
}

// Runs every TEST_P of Lines once for each parameter value, so a case added above is tried over
// both transports.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, Lines, ::testing::Values(false, true), test::TransportName);
