// Reading what a server answers, for SMTP and POP3 alike: the lines of one reply, each wait for data bounded by an
// idle time-out, the whole reply by a deadline and a size bound, so a server that drips a byte now and then or
// never ends its reply cannot hold the caller for ever. A cleared run flag ends any wait within a poll slice.
#pragma once

#include "velnor/connection.h"
#include "velnor/failure.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace velnor {

constexpr size_t kSmtpReplyRoom = 1021;   // bytes kept of an SMTP reply's last line (a 1024-byte reply buffer)
constexpr size_t kPop3ReplyLimit = 1023;  // bytes kept of a POP3 status line

struct ReplyLimits {
  std::chrono::milliseconds idle;      // each wait for data
  std::chrono::milliseconds deadline;  // the whole reply
  size_t max_bytes;                    // the whole reply, line ends included
  std::chrono::milliseconds stop_grace{0};  // how long a reply may still come after the run flag was cleared
};

// Takes each piece of each line of a reply: a line longer than one read comes in several pieces, the last with
// line_end set. Returns true for the piece that ends the reply.
using PieceSink = std::function<bool(std::string_view piece, bool line_end)>;

// Reads one reply: kNone when the sink said it ended, else why it did not. Before a time-out (kTimeout) the text
// that came of an unfinished line is handed over as a piece without line end.
Failure ReadReplyLines(Connection& connection, int* run_flag, const ReplyLimits& limits, const PieceSink& take);

// Takes each whole line of a reply as it is kept (cut to kSmtpReplyRoom bytes).
using ReplyLineSink = std::function<void(std::string_view line)>;

// An SMTP reply: its lines up to the first whose fourth character is not "-". *last receives that line, cut to
// kSmtpReplyRoom bytes, or "" after a failure. A line that a time-out ends after some text counts as ended (a
// greeting without line end is taken as it came). each_line, when given, sees every line that ended.
Failure ReadSmtpReply(Connection& connection, int* run_flag, const ReplyLimits& limits, std::string* last,
                      const ReplyLineSink& each_line = {});

// A POP3 status line, cut to kPop3ReplyLimit bytes; as for SMTP replies otherwise.
Failure ReadStatusLine(Connection& connection, int* run_flag, const ReplyLimits& limits, std::string* line);

// Receives a POP3 multi-line answer piece by piece (see PieceSink). Returning false refuses the rest.
using AnswerReceiver = std::function<bool(std::string_view piece, bool line_end)>;

// Reads a multi-line answer after its positive status line, up to the "." line. A line that starts with ".."
// loses the dot the server added; line ends are not passed on. A refused answer is read on to its "." line and
// dropped; *refused tells. kNone when the "." line came.
Failure ReadAnswer(Connection& connection, int* run_flag, const ReplyLimits& limits, const AnswerReceiver& receive,
                   bool* refused);

}  // namespace velnor
