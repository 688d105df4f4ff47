/*
 * Turns the client's limits into deadlines and sizes for the reply reader, exchanges single
 * commands for status lines, and picks numbers and ids out of those lines. Pop3Command is the path
 * for every command with a one-line reply; multi-line answers are read by the caller afterwards
 * under AnswerLimits. The parsers keep no state and work on the reply text they are handed.
 */
#include "velnor/pop3_protocol.h"

#include "velnor/text_util.h"

#include <chrono>
#include <climits>

namespace velnor {
namespace {

constexpr size_t kMessageBoundMargin = 1 << 20;

// One number of a reply, as strtol reads it: blanks, a sign, digits. Clamped to 0..INT_MAX.
int ReadNumber(std::string_view& text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long long value = 0;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    // Stops growing once past INT_MAX, so value cannot overflow, while the remaining digits are
    // still consumed and the next number starts in the right place.
    if (value <= INT_MAX) value = value * 10 + (text.front() - '0');
    text.remove_prefix(1);
  }
  if (negative) return 0;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

ReplyLimits StatusLimits(const Pop3Limits& limits) {
  return {std::chrono::seconds(limits.reply_idle_seconds), std::chrono::seconds(limits.reply_seconds),
          limits.reply_bytes};
}

ReplyLimits AnswerLimits(const Pop3Limits& limits, size_t max_bytes) {
  // An answer of up to 1 MiB at the standard 16384 bytes per second gets 600 + 64 = 664 seconds.
  auto seconds = limits.answer_seconds + static_cast<long long>(max_bytes / limits.answer_bytes_per_second);
  return {std::chrono::seconds(limits.answer_idle_seconds), std::chrono::seconds(seconds), max_bytes};
}

size_t MessageBound(const Pop3Limits& limits, long long announced) {
  if (announced <= 0) return limits.unannounced_message_bytes;
  // An announced 1000000 octets allows 2000000 + 1048576 = 3048576 bytes.
  return static_cast<size_t>(announced) * 2 + kMessageBoundMargin;
}

bool IsPositive(std::string_view reply) { return StartsWithNoCase(reply, "+OK"); }

bool Pop3Command(Connection& connection, int* run_flag, const Pop3Limits& limits, const Pop3Log& log,
                 std::string_view command, std::string* reply, bool* reply_read, std::string_view shown) {
  if (log) log("SEND", shown.empty() ? command : shown);
  reply->clear();
  // A failed write skips the read, which leaves reply empty; it was cleared so that an earlier
  // answer cannot pass for this one.
  bool read = connection.WriteString(command, run_flag) &&
              ReadStatusLine(connection, run_flag, StatusLimits(limits), reply) == Failure::kNone;
  if (log) log("RECV", *reply);
  if (reply_read) *reply_read = read;
  return read && IsPositive(*reply);
}

// Drops three characters without checking them, so callers test for "+OK" first. "+OK 3 1200"
// gives 3 and 1200; "+OK 1234 octets" gives 1234 and 0.
StatNumbers ParseStat(std::string_view reply) {
  StatNumbers numbers;
  if (reply.size() < 3) return numbers;
  reply.remove_prefix(3);
  numbers.count = ReadNumber(reply);
  numbers.size = ReadNumber(reply);
  return numbers;
}

// For "+OK 2 abc" the search starts at the "2", finds the blank at index 5 and yields "abc". The
// id is a view into reply and lasts only as long as that text.
bool ParseUidl(std::string_view reply, std::string_view* id) {
  // The search starts after "+OK" and one blank, so the blank it finds is the one after the message number.
  if (reply.size() < 5) return false;
  size_t blank = reply.find(' ', 4);
  if (blank == std::string_view::npos) return false;
  *id = reply.substr(blank + 1);
  return true;
}

}  // namespace velnor
