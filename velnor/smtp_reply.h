// Reading and checking SMTP replies over the shared line channel.
#pragma once

#include "velnor/connection.h"

#include <string>
#include <string_view>

namespace velnor {

constexpr size_t kSmtpReplyRoom = 1021;  // text bytes kept of a reply line (a 1024-byte reply buffer)

// Reads one SMTP reply; reply receives its last line (the "250-" lines before it are read and dropped) without the
// line end. A line longer than the room is cut there and the rest of it is read and dropped, so the next reply
// starts in step. True when a line, or some text before the time-out, was read; false when nothing came or the
// connection closed (reply then holds what came before).
// *end (when given) tells how the last read ended.
bool ReadSmtpReply(Connection& connection, std::string* reply, int* run_flag,
                   int timeout_seconds = kReadTimeoutSeconds, LineEnd* end = nullptr);

// 1 when the reply starts with code (ignoring case; only as many characters as the code has are compared). Else 0,
// and the reply is appended to error unless error already holds it.
int CheckSmtpReply(std::string_view code, std::string_view reply, std::string* error);

}  // namespace velnor
