// The POP3 command exports of a connected session: Pop3STAT, Pop3UIDL, Pop3TOP, Pop3RETR, Pop3DELE, Pop3QUIT.
#include "velnor/failure.h"
#include "velnor/pop3_protocol.h"
#include "velnor/pop3_session.h"
#include "velnor/session_log.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

#include "platform/file_io.h"

#include <climits>
#include <cstring>

using namespace velnor;

namespace {

constexpr int kTopBodyLines = 64;

// One command on a connected session. The session's connection and log window are copied under the lock; the
// conversation runs without it and is logged into a local text (and live into the window), which goes to the
// session's log at the end.
class Exchange {
 public:
  explicit Exchange(int handle) : handle_(handle), use_(UseConnectedSession(handle)) {}

  bool usable() const { return use_.has_value(); }
  Connection& connection() { return *use_->connection; }
  const Pop3Limits& limits() const { return use_->limits; }
  int mailbox_size() const { return use_->mailbox_size; }
  const std::string& reply() const { return reply_; }

  void Log(std::string_view tag, std::string_view text) { WriteSessionLog(tag, text, use_->log_window, &log_); }

  // Sends command and reads its reply; true when the reply is positive.
  bool Command(const std::string& command) {
    bool reply_read = false;
    Pop3Log log = [this](std::string_view tag, std::string_view text) { Log(tag, text); };
    bool positive = Pop3Command(connection(), Pop3RunFlag(), limits(), log, command, &reply_, &reply_read);
    if (!reply_read) OutOfStep();
    return positive;
  }

  // After a read that failed part-way, whatever arrives later would be taken for the next command's reply: close the
  // connection, so that later commands fail instead of reading another command's answer. The session stays
  // connected until the caller ends it.
  void OutOfStep() { connection().Close(); }

  // Appends the local log to the session and applies update, when the session is still in the table.
  template <class Update>
  void Finish(Update&& update) {
    UpdateSession(handle_, [&](Pop3Session& session) {
      session.log += log_;
      update(session);
    });
  }
  void Finish() {
    Finish([](Pop3Session&) {});
  }

  // A failure: logged (unless it is the reply, which was logged when it came) and kept as the last reply.
  int Fail(std::string_view text, bool log = true) {
    if (log) Log("RECV", text);
    Finish([text](Pop3Session& session) { session.last_reply = text; });
    return 0;
  }
  int FailWithReply() { return Fail(reply_, false); }

 private:
  int handle_;
  std::optional<Pop3Use> use_;
  std::string log_;
  std::string reply_;
};

// Reads a multi-line answer; a read that ended before its "." line leaves the conversation out of step.
Failure ReadAnswerOf(Exchange& exchange, size_t max_bytes, const AnswerReceiver& receive, bool* refused) {
  Failure failure =
      ReadAnswer(exchange.connection(), Pop3RunFlag(), AnswerLimits(exchange.limits(), max_bytes), receive, refused);
  if (failure != Failure::kNone) exchange.OutOfStep();
  return failure;
}

// Writes to the file in large pieces; the first error sticks.
class BufferedWriter {
 public:
  explicit BufferedWriter(platform::File& file) : file_(file) {}
  bool Write(std::string_view bytes) {
    pending_ += bytes;
    return pending_.size() < kPiece || Flush();
  }
  bool Flush() {
    if (error_ == 0 && !pending_.empty()) error_ = file_.WriteAll(pending_);
    pending_.clear();
    return error_ == 0;
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  platform::File& file_;
  std::string pending_;
  int error_ = 0;
};

}  // namespace

VELNOR_API int Pop3STAT(int handle) {
  Exchange exchange(handle);
  if (!exchange.usable()) return 0;
  if (!exchange.Command("STAT\r\n")) return exchange.FailWithReply();
  StatNumbers numbers = ParseStat(exchange.reply());
  exchange.Finish([&](Pop3Session& session) {
    session.message_count = numbers.count;
    session.mailbox_size = numbers.size;
  });
  return numbers.count;
}

VELNOR_API int Pop3UIDL(int handle, int number, char* buffer, int size) {
  Exchange exchange(handle);
  if (!exchange.usable()) return 0;
  if (!exchange.Command("UIDL " + std::to_string(number) + "\r\n")) return exchange.FailWithReply();
  std::string_view id;
  if (!ParseUidl(exchange.reply(), &id)) return exchange.FailWithReply();
  CopyToBuffer(id, buffer, size);
  exchange.Finish();
  return 1;
}

VELNOR_API int Pop3TOP(int handle, int number, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  Exchange exchange(handle);
  if (!exchange.usable()) return 0;
  if (!exchange.Command("TOP " + std::to_string(number) + " " + std::to_string(kTopBodyLines) + "\r\n"))
    return exchange.FailWithReply();

  // Lines go after the text already in the buffer, each whole with CR LF, while the buffer keeps room for its NUL.
  const size_t limit = static_cast<size_t>(size);
  const size_t start = strnlen(buffer, limit) < limit ? strnlen(buffer, limit) : 0;
  buffer[start] = '\0';
  size_t total = start;
  std::string line;
  auto receive = [&](std::string_view piece, bool line_end) {
    line += piece;
    if (total + line.size() + (line_end ? 2 : 0) >= limit) return false;
    if (line_end) {
      line += "\r\n";
      std::memcpy(buffer + total, line.data(), line.size());
      total += line.size();
      buffer[total] = '\0';
      line.clear();
    }
    return true;
  };
  bool refused = false;
  Failure failure = ReadAnswerOf(exchange, limit + exchange.limits().top_overrun_bytes, receive, &refused);
  if (refused) return exchange.Fail(FailureText(Failure::kHeaderTooLarge));
  if (failure != Failure::kNone) return exchange.Fail(FailureText(Failure::kPop3LineTimeout));
  exchange.Log("RECV", "[.]\r\n");
  int placed = static_cast<int>(total - start);
  if (placed == 0) return 0;
  exchange.Finish([number](Pop3Session& session) { AddOnce(session.retrieved, number); });
  return placed;
}

VELNOR_API int Pop3RETR(int handle, int number, const char* path) {
  Exchange exchange(handle);
  if (!exchange.usable()) return 0;
  if (!exchange.Command("RETR " + std::to_string(number) + "\r\n")) return exchange.FailWithReply();

  // The size the reply announces ("+OK 1234 octets"), else no message is larger than the whole mailbox.
  int announced = ParseStat(exchange.reply()).count;
  const size_t bound = MessageBound(exchange.limits(), announced > 0 ? announced : exchange.mailbox_size());
  // The path is UTF-8, as every path of the library; the system's file calls take it as it is on Windows too.
  platform::File file;
  if (!path || file.Open(path, platform::kOpenWrite | platform::kOpenCreate | platform::kOpenTruncate) != 0) {
    // Read the message off all the same, so that the next command gets its own reply.
    bool refused = false;
    ReadAnswerOf(exchange, bound, [](std::string_view, bool) { return false; }, &refused);
    return exchange.Fail(FailureText(Failure::kOpenFile, {View(path)}));
  }
  // Only a regular file is removed after a failure: a path may name a device or a pipe.
  platform::FileInfo opened;
  const bool regular = file.Info(&opened) == 0 && opened.is_regular;
  BufferedWriter out(file);
  long long written = 0;
  auto receive = [&](std::string_view piece, bool line_end) {
    if (!out.Write(piece)) return false;
    if (line_end && !out.Write("\r\n")) return false;
    written += static_cast<long long>(piece.size()) + (line_end ? 2 : 0);
    return true;
  };
  bool refused = false;
  Failure failure = ReadAnswerOf(exchange, bound, receive, &refused);
  const bool flushed = out.Flush();
  const bool saved = file.Close() == 0 && flushed;
  if (failure != Failure::kNone || refused || !saved) {
    if (regular) platform::RemoveFile(path);  // a part of a message is no message
    if (failure == Failure::kTooLong)
      return exchange.Fail(FailureText(Failure::kMessageTooLarge, {std::to_string(bound)}));
    if (failure != Failure::kNone) return exchange.Fail(FailureText(Failure::kPop3LineTimeout));
    return exchange.Fail(FailureText(Failure::kWriteFile, {path}));
  }
  exchange.Log("RECV", "[.]\r\n");
  exchange.Finish([number](Pop3Session& session) { AddOnce(session.retrieved, number); });
  return written > INT_MAX ? INT_MAX : static_cast<int>(written);
}

VELNOR_API int Pop3DELE(int handle, int number) {
  Exchange exchange(handle);
  if (!exchange.usable()) return 0;
  if (!exchange.Command("DELE " + std::to_string(number) + "\r\n")) return exchange.FailWithReply();
  exchange.Finish([number](Pop3Session& session) { AddOnce(session.deleted, number); });
  return 1;
}

VELNOR_API int Pop3QUIT(int handle) {
  Exchange exchange(handle);
  if (!exchange.usable()) return 0;
  exchange.Command("QUIT\r\n");  // whatever the server answers, the conversation ends here
  exchange.connection().Close();
  exchange.Finish([](Pop3Session& session) {
    session.connected = 0;
    session.connection.reset();
    session.last_reply = "total=" + std::to_string(session.message_count) +
                         ", retrieved=" + std::to_string(session.retrieved.size()) +
                         ", deleted=" + std::to_string(session.deleted.size());
  });
  return 1;
}
