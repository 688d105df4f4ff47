// Any bytes as what an SMTP server sends, read reply by reply through a socket and checked against a plain model:
// CR, LF or CR LF end a line; a reply is its lines up to the first whose fourth character is not "-"; the reader
// keeps the last of them, cut to the reply room, and the next reply starts with the line after it.
#include "velnor/smtp_reply.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace velnor;

namespace {

struct ModelLine {
  std::string text;
  bool ended = false;  // false for text at the end of the stream without a line end
};

std::vector<ModelLine> SplitLines(std::string_view bytes) {
  std::vector<ModelLine> lines;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(i)), false});
      break;
    }
    lines.push_back({std::string(bytes.substr(i, end - i)), true});
    i = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2 : end + 1;
  }
  return lines;
}

bool Continues(const std::string& line) { return line.size() >= 4 && line[3] == '-'; }

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
  int buffer_size = 1 << 20;
  setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer_size, sizeof buffer_size);
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fds[1], bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  shutdown(fds[1], SHUT_WR);  // the server has said everything: no read waits
  Connection connection{Socket(fds[0])};
  int run = 1;

  std::vector<ModelLine> lines = SplitLines(bytes.substr(0, sent));
  size_t next = 0;  // the model's first line of the next reply
  std::string reply;
  while (ReadSmtpReply(connection, &reply, &run, 1)) {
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
  close(fds[1]);
  return 0;
}
