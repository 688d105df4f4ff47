#include "velnor/smtp_client.h"

#include "velnor/base64.h"
#include "velnor/smtp_reply.h"
#include "velnor/text_util.h"

namespace velnor {

bool SmtpClient::ConnectPlain(Ipv4Address address, int port, int* error) {
  ConnectResult result = velnor::ConnectPlain(address, port, run_flag_, timeouts_.connect_seconds);
  if (error) *error = result.error;
  connection_ = std::move(result.connection);
  return connection_.IsOpen();
}

bool SmtpClient::ConnectTls(std::string_view host, int port) {
  connection_ = std::move(velnor::ConnectTls(host, port, run_flag_, timeouts_.connect_seconds).connection);
  return connection_.IsOpen();
}

bool SmtpClient::Send(std::string_view text) { return connection_.WriteString(text, run_flag_, timeouts_.send_seconds); }

bool SmtpClient::ReadReply() {
  LineEnd end = LineEnd::kClosed;
  bool got = ReadSmtpReply(connection_, &reply_, run_flag_, timeouts_.read_seconds, &end);
  if (!reply_.empty()) return got;
  if (end == LineEnd::kTimeout)
    reply_ = "No reply within " + std::to_string(timeouts_.read_seconds) + " s";
  else if (end == LineEnd::kClosed)
    reply_ = "Connection closed by the server";
  return got;
}

bool SmtpClient::Exchange(std::string_view command, std::string_view code, std::string* error) {
  // A failed send still reads: a server that refuses and closes may have answered already.
  Send(command);
  ReadReply();
  return CheckSmtpReply(code, reply_, error) == 1;
}

std::pair<LoginCredential, LoginCredential> LoginCredentials(std::string_view prompt_reply, std::string_view user,
                                                             std::string_view password) {
  std::string prompt = prompt_reply.size() > 4 ? Base64Decode(prompt_reply.substr(4)) : std::string();
  prompt.resize(std::char_traits<char>::length(prompt.c_str()));  // the text ends at a zero byte
  // The log names the user on the first line and stars on the second, whichever goes first.
  std::string user_text = Base64Encode(user), password_text = Base64Encode(password);
  std::string user_name(user);
  if (StartsWithNoCase(prompt, "password"))
    return {{password_text + "\r\n", "******** [" + user_name + "]"}, {user_text + "\r\n", user_text + " [*******]"}};
  return {{user_text + "\r\n", user_text + " [" + user_name + "]"}, {password_text + "\r\n", "******** [*******]"}};
}

std::string DotStuffer::Stuff(std::string_view chunk) {
  std::string out;
  out.reserve(chunk.size() + chunk.size() / 64 + 1);
  for (char c : chunk) {
    if (at_line_start_ && c == '.') out += '.';
    out += c;
    at_line_start_ = after_cr_ && c == '\n';
    after_cr_ = c == '\r';
  }
  return out;
}

}  // namespace velnor
