// Any bytes as what an SMTP server sends, read reply by reply through a socket and checked against a plain model:
// CR, LF or CR LF end a line; a reply is its lines up to the first whose fourth character is not "-"; the reader
// keeps the last of them, cut to the reply room, and the next reply starts with the line after it.
#include "fuzz/line_model.h"
#include "fuzz/server_bytes.h"
#include "velnor/reply_reader.h"
#include "velnor/smtp_reply.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace velnor;
using fuzz::Check;
using fuzz::ModelLine;

namespace {

bool Continues(const std::string& line) { return line.size() >= 4 && line[3] == '-'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  fuzz::ServerBytes server(bytes);
  if (!server.ok()) return 0;
  Connection connection{std::move(server.client)};
  int run = 1;

  std::vector<ModelLine> lines = fuzz::SplitLines(bytes.substr(0, server.sent));
  size_t next = 0;  // the model's first line of the next reply
  std::string reply;
  const ReplyLimits limits{std::chrono::seconds(1), std::chrono::seconds(5), size_t{1} << 20};
  while (ReadSmtpReply(connection, &run, limits, &reply) == Failure::kNone) {
    Check(reply.size() <= kSmtpReplyRoom && reply.find_first_of("\r\n") == std::string::npos);

    std::string error;
    int matched = CheckSmtpReply("250", reply, &error);
    std::string once = error;
    Check(CheckSmtpReply("250", reply, &error) == matched && error == once);
    Check(matched ? error.empty() : error == reply);

    size_t last = next;
    while (last < lines.size() && lines[last].ended && Continues(lines[last].text)) ++last;
    if (last >= lines.size() || !lines[last].ended) break;  // the stream ends inside this reply
    Check(reply == lines[last].text.substr(0, kSmtpReplyRoom));
    next = last + 1;
  }
  return 0;
}
