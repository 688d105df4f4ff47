// The POP3 conversation over the line channel: the limits its replies are held to, status replies, and the reply
// texts the client reads numbers and ids from. Shared by the login, the commands and the mailbox test.
#pragma once

#include "velnor/connection.h"
#include "velnor/reply_reader.h"

#include <functional>
#include <string>
#include <string_view>

namespace velnor {

// How long and how large the server's replies may be. Each wait for data ends after its idle time, each reply
// after its overall time and size.
struct Pop3Limits {
  int connect_seconds = kConnectTimeoutSeconds;
  int reply_idle_seconds = 60;    // per wait for a status line or the greeting
  int answer_idle_seconds = 120;  // per wait for a line of a multi-line answer
  int reply_seconds = 300;        // a status line as a whole
  int answer_seconds = 600;       // a multi-line answer as a whole, and a second more per ...
  size_t answer_bytes_per_second = 16384;  // ... so many bytes it may hold: the slowest a large message may come
  size_t reply_bytes = 65536;     // a status line
  // A TOP answer may run this far past the caller's buffer (read and dropped) before the connection is given up.
  size_t top_overrun_bytes = 1 << 20;
  // A message whose size neither the RETR reply nor STAT announced.
  size_t unannounced_message_bytes = size_t{256} << 20;
};

ReplyLimits StatusLimits(const Pop3Limits& limits);
ReplyLimits AnswerLimits(const Pop3Limits& limits, size_t max_bytes);

// The most RETR takes of a message the server announced as `announced` octets (0: not announced): well above it,
// for line ends and a server that counts a little differently, and far below an endless answer.
size_t MessageBound(const Pop3Limits& limits, long long announced);

// Writes one line of the session log (tag, text); an empty function logs nothing.
using Pop3Log = std::function<void(std::string_view tag, std::string_view text)>;

// A status line that begins with "+OK", in any case.
bool IsPositive(std::string_view reply);

// Sends command (logged as SEND, as shown when that is given) and reads its reply (logged as RECV). True when the
// reply is positive. *reply_read tells whether a reply came at all: when not, the conversation is out of step.
bool Pop3Command(Connection& connection, int* run_flag, const Pop3Limits& limits, const Pop3Log& log,
                 std::string_view command, std::string* reply, bool* reply_read = nullptr,
                 std::string_view shown = {});

// The numbers of a STAT reply ("+OK count size"); a missing number reads 0, a negative one 0, a huge one INT_MAX.
// The RETR reply "+OK size octets" gives its size as the count.
struct StatNumbers {
  int count = 0;
  int size = 0;
};
StatNumbers ParseStat(std::string_view reply);

// The unique id of a UIDL reply ("+OK number id"): the text after the blank that follows the number. False when
// the reply has no such blank.
bool ParseUidl(std::string_view reply, std::string_view* id);

}  // namespace velnor
