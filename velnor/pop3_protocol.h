// The POP3 conversation over the line channel: status replies, multi-line answers and the reply texts the client
// reads numbers and ids from. Shared by the login, the commands and the mailbox test.
#pragma once

#include "velnor/connection.h"

#include <functional>
#include <string>
#include <string_view>

namespace velnor {

constexpr int kPop3ReplyTimeoutSeconds = 60;    // per wait for a status reply or the greeting
constexpr int kPop3AnswerTimeoutSeconds = 120;  // per wait for a line of a multi-line answer
constexpr size_t kPop3ReplyLimit = 1023;        // bytes of a status reply that are kept

// Writes one line of the session log (tag, text); an empty function logs nothing.
using Pop3Log = std::function<void(std::string_view tag, std::string_view text)>;

// A status line that begins with "+OK", in any case.
bool IsPositive(std::string_view reply);

// Reads one status reply line without its line end, consuming the whole line; only its first kPop3ReplyLimit bytes
// are kept. True when a line came, or when the wait timed out with part of one in hand; false when the connection
// closed, the run flag was cleared, or nothing came.
bool ReadReply(Connection& connection, int* run_flag, std::string* reply,
               int timeout_seconds = kPop3ReplyTimeoutSeconds);

// Sends command (logged as SEND, as shown when that is given) and reads its reply (logged as RECV). True when the
// reply is positive. *reply_read tells whether a reply came at all: when not, the conversation is out of step.
bool Pop3Command(Connection& connection, int* run_flag, const Pop3Log& log, std::string_view command,
                 std::string* reply, bool* reply_read = nullptr, std::string_view shown = {});

// How a multi-line answer ended.
enum class AnswerEnd {
  kComplete,       // its "." line came
  kBroken,         // a read failed first (time-out, closed, run flag): the conversation is out of step
  kRefused,        // the receiver refused a piece; the rest was read to the "." line and dropped
  kRefusedBroken,  // refused, and the rest could not be read to its end
};

// Receives a multi-line answer piece by piece: a line longer than one read comes in several pieces, the last with
// line_end set. Returning false refuses the rest of the answer.
using AnswerReceiver = std::function<bool(std::string_view piece, bool line_end)>;

// Reads the lines of a multi-line answer after its positive status line, up to the "." line. A line that starts
// with ".." loses the dot the server added; line ends are not passed on.
AnswerEnd ReadAnswer(Connection& connection, int* run_flag, const AnswerReceiver& receive,
                     int timeout_seconds = kPop3AnswerTimeoutSeconds);

// The numbers of a STAT reply ("+OK count size"); a missing number reads 0, a negative one 0, a huge one INT_MAX.
struct StatNumbers {
  int count = 0;
  int size = 0;
};
StatNumbers ParseStat(std::string_view reply);

// The unique id of a UIDL reply ("+OK number id"): the text after the blank that follows the number. False when
// the reply has no such blank.
bool ParseUidl(std::string_view reply, std::string_view* id);

// A user name or password as it may go on a command line: cut before the first CR or LF, so that it can never end
// the line early and smuggle in a command of its own.
std::string_view CommandArgument(std::string_view text);

}  // namespace velnor
