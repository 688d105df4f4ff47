// Any bytes as what a POP3 server sends, read through a socket: status replies, and multi-line answers checked
// against a plain model of the line rules (CR, LF or CR LF end a line; the "." line ends the answer; ".." loses a
// dot) — including that the reply after an answer, refused or not, is the line after its "." line.
#include "fuzz/line_model.h"
#include "fuzz/server_bytes.h"
#include "velnor/pop3_protocol.h"
#include "velnor/session_log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace velnor;
using fuzz::Check;
using fuzz::ModelLine;
using fuzz::SplitLines;

namespace {

struct ModelAnswer {
  bool complete = false;
  std::string text;                  // each line, un-stuffed, followed by "\n"
  std::string reach;                 // text, and the start of a last line that never ended
  std::optional<std::string> after;  // the line after the "." line, as a reply keeps it, when there is one
};

ModelAnswer Model(const std::vector<ModelLine>& lines) {
  ModelAnswer answer;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i].text;
    if (lines[i].ended && line == ".") {
      answer.complete = true;
      if (i + 1 < lines.size() && lines[i + 1].ended) answer.after = lines[i + 1].text.substr(0, kPop3ReplyLimit);
      break;
    }
    if (line.starts_with("..")) line.remove_prefix(1);
    if (!lines[i].ended) {
      answer.reach = answer.text + std::string(line);
      return answer;
    }
    answer.text.append(line).append("\n");
  }
  answer.reach = answer.text;
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 65536) return 0;
  const int mode = data[0] & 3;
  const size_t limit = 16 + (data[0] >> 2) * 16;  // of the refusing receiver
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  fuzz::ServerBytes server(bytes);
  if (!server.ok()) return 0;
  const size_t sent = server.sent;
  Connection connection{std::move(server.client)};
  int run = 1;
  const ReplyLimits limits{std::chrono::seconds(1), std::chrono::seconds(5), size_t{1} << 20};

  if (sent == bytes.size() && mode == 0) {
    // Status replies, one after the other, with the numbers the client reads from them.
    std::string reply;
    while (ReadStatusLine(connection, &run, limits, &reply) == Failure::kNone) {
      Check(reply.size() <= kPop3ReplyLimit && reply.find_first_of("\r\n") == std::string::npos);
      StatNumbers numbers = ParseStat(reply);
      Check(numbers.count >= 0 && numbers.size >= 0);
      std::string_view id;
      if (ParseUidl(reply, &id)) Check(std::string_view(reply).ends_with(id) && id.size() < reply.size());
      IsPositive(reply);
    }
  } else if (sent == bytes.size() && mode == 3) {
    std::string log;
    std::string reply;
    Pop3Command(connection, &run, Pop3Limits{}, [&](std::string_view tag, std::string_view text) {
      WriteSessionLog(tag, text, 0, &log);
    }, "STAT\r\n", &reply);
    Check(log.find("SEND: STAT\r\n") != std::string::npos);
  } else if (sent == bytes.size()) {
    // A multi-line answer, taken whole (mode 1) or refused once the receiver has had `limit` bytes (mode 2).
    ModelAnswer model = Model(SplitLines(bytes));
    std::string text;
    bool refusing = mode == 2;
    bool refused = false;
    Failure end = ReadAnswer(connection, &run, limits, [&](std::string_view piece, bool line_end) {
      Check(piece.find_first_of("\r\n") == std::string_view::npos);
      text.append(piece);
      if (line_end) text += '\n';
      return !refusing || text.size() < limit;
    }, &refused);
    Check(model.reach.starts_with(text));
    Check((end == Failure::kNone) == model.complete);
    if (refused) Check(refusing && text.size() >= limit);
    if (end == Failure::kNone && !refused) Check(text == model.text && (!refusing || text.size() < limit));
    if (model.complete) {
      std::string next;
      bool read = ReadStatusLine(connection, &run, limits, &next) == Failure::kNone;
      Check(read == model.after.has_value());
      if (read) Check(next == *model.after);
    }
  }
  return 0;
}
