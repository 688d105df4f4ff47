#include "velnor/smtp_check.h"

#include "velnor/address.h"
#include "velnor/mail_hosts.h"
#include "velnor/mail_record.h"
#include "velnor/smtp_reply.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

namespace velnor {

int SmtpAccountTest(const SmtpAccount& a, const SmtpTimeouts& timeouts, std::string* output) {
  output->clear();
  if (a.server.empty()) {
    *output = "invalid SMTP server (empty)";
    return -1;
  }
  std::string helo = a.helo;
  if (helo.empty()) helo = AddressDomain(a.sender);
  if (helo.empty()) helo = ComputerName();

  std::vector<MailHostAddress> addresses;
  AppendHostAddresses(a.server, &addresses);
  if (addresses.empty()) {
    *output = "invalid SMTP server (" + a.server + ")";
    return -1;
  }

  // The first address alone judges the server.
  SmtpClient client(SmtpRunFlag(), timeouts);
  std::string where = "CONNECT (" + a.server + ":" + std::to_string(a.port) + "): ";
  if (a.tls) {
    if (!client.ConnectTls(a.server, a.port)) {
      *output = where + "SSL connect failed\r\n";
      return -2;
    }
  } else if (int error = 0; !client.ConnectPlain(addresses[0].address, a.port, &error)) {
    *output = where + SystemErrorText(error) + "\r\n";
    return -2;
  }

  std::string error;
  client.ReadReply();
  if (!CheckSmtpReply("220", client.reply(), &error)) {
    *output = "CONNECT: " + error + "\r\n";
    return -2;
  }

  // Sends a command; a refusal becomes the output, named by the step.
  auto run = [&](const std::string& command, const char* code, const char* step) {
    if (client.Exchange(command, code, &error)) return true;
    *output = step + error;
    return false;
  };
  if (a.authentication) {
    if (!run("EHLO " + helo + "\r\n", "250", "EHLO: ")) return -3;
    if (!run("AUTH LOGIN\r\n", "334", "AUTH LOGIN: ")) return -4;
    auto [first, second] = LoginCredentials(client.reply(), a.user, a.password);
    if (!run(first.line, "334", "USER: ")) return -5;
    if (!run(second.line, "235", "PASS: ")) return -6;
  } else if (!run("HELO " + helo + "\r\n", "250", "HELO: ")) {
    return -3;
  }
  if (!run("MAIL FROM: <" + a.sender + ">\r\n", "250", "MAIL FROM: ")) return -7;
  client.Exchange("QUIT\r\n", "221", output);  // a refusal only adds its reply
  return 1;
}

}  // namespace velnor

VELNOR_API int SMTPTest(const char* sender, const char* server, int port, int tls, int authentication,
                        const char* user, const char* password, const char* helo, char* buffer, int size) {
  using velnor::View;
  velnor::SmtpAccount account{std::string(View(sender)), std::string(View(server)), port, tls, authentication,
                              std::string(View(user)),   std::string(View(password)), std::string(View(helo))};
  std::string output;
  int result = velnor::SmtpAccountTest(account, velnor::SmtpTimeouts{}, &output);
  velnor::CopyToBuffer(output, buffer, size);
  return result;
}
