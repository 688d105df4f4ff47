#include "velnor/smtp_reply.h"

#include "velnor/text_util.h"

namespace velnor {
namespace {

// Reads one reply line; the rest of an over-long line is dropped.
LineRead ReadReplyLine(Connection& connection, char* buffer, int* run_flag, int timeout_seconds) {
  LineRead read = connection.ReadLine(buffer, kSmtpReplyRoom, run_flag, timeout_seconds);
  if (read.end != LineEnd::kFull) return read;
  char rest[kSmtpReplyRoom + 1];
  LineRead more;
  do {
    more = connection.ReadLine(rest, kSmtpReplyRoom, run_flag, timeout_seconds);
  } while (more.end == LineEnd::kFull);
  read.end = more.end == LineEnd::kLine ? LineEnd::kLine : more.end;
  return read;
}

bool IsContinuation(std::string_view line) { return line.size() > 3 && line[3] == '-'; }

}  // namespace

bool ReadSmtpReply(Connection& connection, std::string* reply, int* run_flag, int timeout_seconds, LineEnd* end) {
  char buffer[kSmtpReplyRoom + 1];
  for (;;) {
    LineRead read = ReadReplyLine(connection, buffer, run_flag, timeout_seconds);
    reply->assign(buffer, read.length);
    if (end) *end = read.end;
    bool got = read.end == LineEnd::kLine || ((read.end == LineEnd::kTimeout || read.end == LineEnd::kStopped) &&
                                              read.length > 0);
    if (!got || read.end != LineEnd::kLine || !IsContinuation(*reply)) return got;
  }
}

int CheckSmtpReply(std::string_view code, std::string_view reply, std::string* error) {
  if (StartsWithNoCase(reply, code)) return 1;
  if (error && error->find(TrimLineEnd(reply)) == std::string::npos) error->append(reply);
  return 0;
}

}  // namespace velnor
