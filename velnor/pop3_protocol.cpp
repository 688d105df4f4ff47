#include "velnor/pop3_protocol.h"

#include "velnor/text_util.h"

#include <chrono>
#include <climits>
#include <thread>

namespace velnor {
namespace {

constexpr size_t kLineRoom = 1021;           // text bytes per read
constexpr size_t kPauseEveryBytes = 262144;  // a large transfer lets other threads run now and then

// One number of a reply, as strtol reads it: blanks, a sign, digits. Clamped to 0..INT_MAX.
int ReadNumber(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long long value = 0;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    if (value <= INT_MAX) value = value * 10 + (text.front() - '0');
    text.remove_prefix(1);
  }
  if (negative) return 0;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

bool IsPositive(std::string_view reply) { return StartsWithNoCase(reply, "+OK"); }

bool ReadReply(Connection& connection, int* run_flag, std::string* reply, int timeout_seconds) {
  reply->clear();
  char buffer[kLineRoom + 1];
  for (;;) {
    LineRead read = connection.ReadLine(buffer, kLineRoom, run_flag, timeout_seconds);
    if (reply->size() < kPop3ReplyLimit)
      reply->append(buffer, std::min(read.length, kPop3ReplyLimit - reply->size()));
    switch (read.end) {
      case LineEnd::kLine:
        return true;
      case LineEnd::kFull:
        continue;  // the rest of an over-long line: read it off, so that it is not taken for the next reply
      case LineEnd::kTimeout:
        return !reply->empty();
      case LineEnd::kStopped:
      case LineEnd::kClosed:
        return false;
    }
  }
}

bool Pop3Command(Connection& connection, int* run_flag, const Pop3Log& log, std::string_view command,
                 std::string* reply, bool* reply_read, std::string_view shown) {
  if (log) log("SEND", shown.empty() ? command : shown);
  reply->clear();
  bool read = connection.WriteString(command, run_flag) && ReadReply(connection, run_flag, reply);
  if (log) log("RECV", *reply);
  if (reply_read) *reply_read = read;
  return read && IsPositive(*reply);
}

AnswerEnd ReadAnswer(Connection& connection, int* run_flag, const AnswerReceiver& receive, int timeout_seconds) {
  char buffer[kLineRoom + 1];
  bool line_start = true;
  bool refused = false;
  size_t since_pause = 0;
  for (;;) {
    LineRead read = connection.ReadLine(buffer, kLineRoom, run_flag, timeout_seconds);
    if (read.end != LineEnd::kLine && read.end != LineEnd::kFull)
      return refused ? AnswerEnd::kRefusedBroken : AnswerEnd::kBroken;
    std::string_view piece(buffer, read.length);
    bool line_end = read.end == LineEnd::kLine;
    if (line_start) {
      if (line_end && piece == ".") return refused ? AnswerEnd::kRefused : AnswerEnd::kComplete;
      if (piece.starts_with("..")) piece.remove_prefix(1);  // the server doubled the dot on the wire
    }
    line_start = line_end;
    if (!refused && !receive(piece, line_end)) refused = true;
    since_pause += read.taken;
    if (since_pause >= kPauseEveryBytes) {
      since_pause = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

StatNumbers ParseStat(std::string_view reply) {
  StatNumbers numbers;
  if (reply.size() < 3) return numbers;
  reply.remove_prefix(3);
  numbers.count = ReadNumber(reply);
  numbers.size = ReadNumber(reply);
  return numbers;
}

bool ParseUidl(std::string_view reply, std::string_view* id) {
  // The search starts after "+OK" and one blank, so the blank it finds is the one after the message number.
  if (reply.size() < 5) return false;
  size_t blank = reply.find(' ', 4);
  if (blank == std::string_view::npos) return false;
  *id = reply.substr(blank + 1);
  return true;
}

std::string_view CommandArgument(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace velnor
