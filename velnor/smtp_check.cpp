/*
 * Tries out an SMTP account without sending a message and turns the outcome into a number and a
 * text. SMTPTest packs its C arguments into an SmtpAccount; SmtpAccountTest checks them, resolves
 * the server, connects and runs the opening commands through OpenSmtpSession; AccountTestResult
 * maps the failure to the exported number. The first step that fails ends the test, and its text
 * replaces whatever the output held.
 */
#include "velnor/smtp_check.h"

#include "velnor/failure.h"
#include "velnor/mail_hosts.h"
#include "velnor/mail_record.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

namespace velnor {

Failure SmtpAccountTest(const SmtpAccount& a, const SmtpTimeouts& timeouts, std::string* output) {
  output->clear();
  auto fail = [output](Failure failure, std::initializer_list<std::string_view> details = {}) {
    *output = FailureText(failure, details);
    return failure;
  };
  if (a.server.empty()) return fail(Failure::kNoServer);

  SmtpOpening opening{HeloName(a.helo, {a.sender}), a.authentication != 0, a.user, a.password, a.sender};
  // Both arguments are judged ahead of the lookup and the connection, so a bad one costs no
  // network wait.
  if (std::string refusal = CheckCommandArgument("HELO", opening.helo); !refusal.empty()) {
    *output = refusal;
    // AccountTestResult gives -3 for either value, so the choice shows only to direct callers of
    // SmtpAccountTest.
    return a.authentication ? Failure::kEhloRefused : Failure::kHeloRefused;
  }
  if (std::string refusal = CheckCommandArgument("MAIL FROM", opening.mail_from); !refusal.empty()) {
    *output = refusal;
    return Failure::kMailFromRefused;
  }

  std::vector<MailHostAddress> addresses;
  AppendHostAddresses(a.server, &addresses, SmtpRunFlag());
  if (addresses.empty()) return fail(Failure::kBadServer, {a.server});

  // The first address alone judges the server.
  SmtpClient client(SmtpRunFlag(), timeouts);
  const std::string port = std::to_string(a.port);
  if (a.tls) {
    // TLS connects by name, not by the address found above, yet a server whose lookup found
    // nothing has already failed as kBadServer.
    if (std::string refusal; !client.ConnectTls(a.server, a.port, &refusal)) {
      // An empty refusal means that the connection failed with no certificate reason to report.
      return refusal.empty() ? fail(Failure::kTestTlsConnect, {a.server, port})
                             : fail(Failure::kTestTlsCertificate, {a.server, port, refusal});
    }
  } else if (int error = 0; !client.ConnectPlain(addresses[0].address, a.port, &error)) {
    return fail(Failure::kTestConnect, {a.server, port, SystemErrorText(error)});
  }

  std::string error;
  // The null log leaves these exchanges unlogged; error carries what went wrong into the failure's
  // text.
  if (Failure failure = OpenSmtpSession(client, opening, nullptr, &error); failure != Failure::kNone)
    return fail(failure, {error});
  client.Exchange("QUIT\r\n", "221", SmtpWait::kCommand, output);  // a refusal only adds its reply
  return Failure::kNone;
}

int AccountTestResult(Failure failure) {
  switch (failure) {
    case Failure::kNone:
      return 1;
    case Failure::kNoServer:
    case Failure::kBadServer:
      return -1;
    case Failure::kEhloRefused:
    case Failure::kHeloRefused:
      return -3;
    case Failure::kAuthLoginRefused:
      return -4;
    case Failure::kUserRefused:
      return -5;
    case Failure::kPasswordRefused:
      return -6;
    case Failure::kMailFromRefused:
      return -7;
    default:  // the connection or the greeting
      return -2;
  }
}

}  // namespace velnor

VELNOR_API int SMTPTest(const char* sender, const char* server, int port, int tls, int authentication,
                        const char* user, const char* password, const char* helo, char* buffer, int size) {
  using velnor::View;
  velnor::SmtpAccount account{std::string(View(sender)), std::string(View(server)), port, tls, authentication,
                              std::string(View(user)),   std::string(View(password)), std::string(View(helo))};
  std::string output;
  velnor::Failure failure = velnor::SmtpAccountTest(account, velnor::SmtpTimeouts{}, &output);
  // Copied after a pass too, since the text may then hold the reply to QUIT.
  velnor::CopyToBuffer(output, buffer, size);
  return velnor::AccountTestResult(failure);
}
