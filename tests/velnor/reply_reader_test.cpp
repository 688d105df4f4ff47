// The one reply reader of SMTP and POP3, over plain TCP and implicit TLS: multi-line SMTP replies, POP3 status
// lines and answers, each held to its deadline and size bound.
#include "velnor/connection.h"
#include "velnor/reply_reader.h"
#include "velnor/smtp_reply.h"

#include "tests/velnor/stream_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace velnor;
using namespace std::chrono_literals;

namespace {

enum class Reader { kSmtp, kStatus, kAnswer };

struct Outcome {
  Failure failure;
  std::string text;  // the SMTP reply's last line, the status line, or the answer's lines each followed by "|"
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "{" << FailureText(o.failure, {"N"}) << ", \"" << o.text.substr(0, 200) << "\"}";
}

class Replies : public test::PlainAndTlsTest {
 protected:
  Outcome Read(Reader reader, const ReplyLimits& limits) {
    Outcome o;
    Connection& c = peer->client();
    // The line goes into the caller's string: what it held before must not show through.
    if (reader != Reader::kAnswer) o.text = "250 an earlier reply, longer than the ones read";
    switch (reader) {
      case Reader::kSmtp:
        o.failure = ReadSmtpReply(c, nullptr, limits, &o.text);
        break;
      case Reader::kStatus:
        o.failure = ReadStatusLine(c, nullptr, limits, &o.text);
        break;
      case Reader::kAnswer: {
        bool refused = false;
        o.failure = ReadAnswer(c, nullptr, limits, [&](std::string_view piece, bool line_end) {
          o.text.append(piece);
          if (line_end) o.text += '|';
          return true;
        }, &refused);
        EXPECT_FALSE(refused);
        break;
      }
    }
    return o;
  }
};

const ReplyLimits kRoomy{5000ms, 5000ms, 65536};

}  // namespace

TEST_P(Replies, ReadToTheirEnd) {
  const std::string long_continuation = "250-" + std::string(2000, 'x') + "\r\n";
  const std::string long_last = "250 " + std::string(1500, 'y') + "\r\n";
  struct Case {
    const char* name;
    Reader reader;
    std::string server;  // what the server sends
    bool close_after;    // then closes the connection
    std::vector<Outcome> reads;
  } cases[] = {
      {"one line", Reader::kSmtp, "220 peer.test ready\r\n", false, {{Failure::kNone, "220 peer.test ready"}}},
      {"multi-line", Reader::kSmtp, "250-peer.test\r\n250-SIZE 1000\r\n250 HELP\r\n221 bye\r\n", false,
       {{Failure::kNone, "250 HELP"}, {Failure::kNone, "221 bye"}}},
      {"bare line ends", Reader::kSmtp, "250-a\n250 b\r354 go\r\n", false,
       {{Failure::kNone, "250 b"}, {Failure::kNone, "354 go"}}},
      {"short lines", Reader::kSmtp, "25\r\n\r\n", false, {{Failure::kNone, "25"}, {Failure::kNone, ""}}},
      // Over-long lines are cut, and the next reply still starts in step.
      {"over-long lines", Reader::kSmtp, long_continuation + long_last + "221 bye\r\n", false,
       {{Failure::kNone, "250 " + std::string(kSmtpReplyRoom - 4, 'y')}, {Failure::kNone, "221 bye"}}},
      // A reply the server did not finish is no reply, not even its last line so far.
      {"closed inside a multi-line reply", Reader::kSmtp, "250-a\r\n250 b", true, {{Failure::kClosed, ""}}},
      {"closed before any reply", Reader::kSmtp, "", true, {{Failure::kClosed, ""}}},
      {"status lines", Reader::kStatus, "+OK 2 320\r\n-ERR no\n" + std::string(3000, 's') + "\r\n+OK\r\n", false,
       {{Failure::kNone, "+OK 2 320"}, {Failure::kNone, "-ERR no"}, {Failure::kNone, std::string(kPop3ReplyLimit, 's')},
        {Failure::kNone, "+OK"}}},
      {"answer un-stuffed to its dot line", Reader::kAnswer, "A: b\r\n\r\n..\r\n..x\r\n.y\r\n.\r\n+OK next\r\n", false,
       {{Failure::kNone, "A: b||.|.x|.y|"}}},
      {"answer cut off", Reader::kAnswer, "A: b\r\nbody", true, {{Failure::kClosed, "A: b|"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    peer->Send(c.server);
    if (c.close_after) peer->Close();
    for (const Outcome& expected : c.reads) EXPECT_EQ(Read(c.reader, kRoomy), expected);
  }
}

// A server that never ends its reply, or drips it a byte at a time, holds the reader only up to the reply's size
// bound or deadline, and never lets a cut reply pass for a whole one.
TEST_P(Replies, BoundedInSizeAndTime) {
  std::string endless_smtp;
  while (endless_smtp.size() < 65536) endless_smtp += "250-and more\r\n";
  std::string endless_line(65536, 'x');
  std::string endless_answer;
  while (endless_answer.size() < 65536) endless_answer += "line of a message that never ends\r\n";
  const ReplyLimits small{5000ms, 5000ms, 4096};
  const ReplyLimits quick{2000ms, 400ms, 65536};
  struct Case {
    const char* name;
    Reader reader;
    std::string server;
    bool drip;  // one byte every 30 ms instead of all at once
    ReplyLimits limits;
    Failure failure;
  } cases[] = {
      {"endless 250- lines", Reader::kSmtp, endless_smtp, false, small, Failure::kTooLong},
      {"endless status line", Reader::kStatus, endless_line, false, small, Failure::kTooLong},
      {"endless answer", Reader::kAnswer, endless_answer, false, small, Failure::kTooLong},
      {"dripped greeting", Reader::kSmtp, "220 slowly, very slowly\r\n", true, quick, Failure::kDeadline},
      {"dripped status line", Reader::kStatus, "+OK slowly, very slowly\r\n", true, quick, Failure::kDeadline},
      {"dripped answer", Reader::kAnswer, "Subject: slowly, very slowly\r\n.\r\n", true, quick, Failure::kDeadline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    std::atomic<bool> done = false;
    std::thread server([&] {
      if (!c.drip) return peer->Send(c.server);
      for (size_t i = 0; i < c.server.size() && !done; ++i) {
        peer->Send(c.server.substr(i, 1));
        std::this_thread::sleep_for(30ms);
      }
    });
    auto start = Clock::now();
    Outcome got = Read(c.reader, c.limits);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
    server.join();
    EXPECT_EQ(got.failure, c.failure) << FailureText(got.failure, {"N"});
    if (c.reader != Reader::kAnswer) {
      EXPECT_EQ(got.text, "");
    }
    EXPECT_LT(seconds, 1.5);
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, Replies, ::testing::Values(false, true), test::TransportName);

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
