#include "velnor/reply_reader.h"

#include <thread>

namespace velnor {
namespace {

constexpr size_t kPieceRoom = 4096;          // text bytes per read
constexpr size_t kPauseEveryBytes = 262144;  // a large answer lets other threads run now and then

bool IsContinuation(std::string_view line) { return line.size() > 3 && line[3] == '-'; }

// Collects a reply line from its pieces, keeping at most room bytes of it, in the caller's string (whose room is
// reused from reply to reply).
class LineKeeper {
 public:
  LineKeeper(size_t room, std::string& line) : room_(room), line_(line) {}
  void Add(std::string_view piece, bool line_end) {
    if (line_start_) line_.clear();
    if (line_.size() < room_) line_.append(piece.substr(0, room_ - line_.size()));
    line_start_ = line_end;
  }
  const std::string& line() const { return line_; }

  // The reply's last line after a read that ended with failure. A line that a time-out ended after some text is
  // taken as it came (a greeting without line end); any other failure leaves no reply.
  Failure Result(Failure failure) {
    if (failure == Failure::kTimeout && !line_start_ && !line_.empty()) failure = Failure::kNone;
    if (failure != Failure::kNone) line_.clear();
    return failure;
  }

 private:
  size_t room_;
  std::string& line_;
  bool line_start_ = true;
};

}  // namespace

Failure ReadReplyLines(Connection& connection, int* run_flag, const ReplyLimits& limits, const PieceSink& take) {
  const ReadWait wait{run_flag, limits.idle, Clock::now() + limits.deadline, limits.stop_grace};
  char buffer[kPieceRoom + 1];
  size_t total = 0;
  for (;;) {
    LineRead read = connection.ReadLine(buffer, kPieceRoom, wait);
    total += read.taken;
    if (total > limits.max_bytes) return Failure::kTooLong;
    std::string_view piece(buffer, read.length);
    switch (read.end) {
      case LineEnd::kLine:
        if (take(piece, true)) return Failure::kNone;
        break;
      case LineEnd::kFull:
        take(piece, false);
        break;
      case LineEnd::kTimeout:
        if (!piece.empty()) take(piece, false);
        return Failure::kTimeout;
      case LineEnd::kDeadline:
        return Failure::kDeadline;
      case LineEnd::kStopped:
        return Failure::kStopped;
      case LineEnd::kClosed:
        return Failure::kClosed;
    }
  }
}

Failure ReadSmtpReply(Connection& connection, int* run_flag, const ReplyLimits& limits, std::string* last,
                      const ReplyLineSink& each_line) {
  LineKeeper keeper(kSmtpReplyRoom, *last);
  Failure failure = ReadReplyLines(connection, run_flag, limits, [&](std::string_view piece, bool line_end) {
    keeper.Add(piece, line_end);
    if (line_end && each_line) each_line(keeper.line());
    return line_end && !IsContinuation(keeper.line());
  });
  return keeper.Result(failure);
}

Failure ReadStatusLine(Connection& connection, int* run_flag, const ReplyLimits& limits, std::string* line) {
  LineKeeper keeper(kPop3ReplyLimit, *line);
  Failure failure = ReadReplyLines(connection, run_flag, limits, [&](std::string_view piece, bool line_end) {
    keeper.Add(piece, line_end);
    return line_end;
  });
  return keeper.Result(failure);
}

Failure ReadAnswer(Connection& connection, int* run_flag, const ReplyLimits& limits, const AnswerReceiver& receive,
                   bool* refused) {
  bool line_start = true;
  *refused = false;
  size_t since_pause = 0;
  return ReadReplyLines(connection, run_flag, limits, [&](std::string_view piece, bool line_end) {
    if (line_start) {
      if (line_end && piece == ".") return true;
      if (piece.starts_with("..")) piece.remove_prefix(1);  // the server doubled the dot on the wire
    }
    line_start = line_end;
    if (!*refused && !receive(piece, line_end)) *refused = true;
    since_pause += piece.size();
    if (since_pause >= kPauseEveryBytes) {
      since_pause = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  });
}

}  // namespace velnor
