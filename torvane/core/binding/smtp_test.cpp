/*
 * Tries an SMTP account's settings in one call through the mail binding, without a mail handle or
 * any state kept between calls.
 */
#include "torvane/core/binding/smtp_test.h"

#include "torvane/core/binding/velnor_binding.h"
#include "velnor/velnor.h"

namespace torvane {

int VelnorSMTPTest(const std::string& sender, const std::string& server, int port, int ssl, int authentication,
                   const std::string& user, const std::string& password, std::string* text) {
  auto* test = MailBinding().Bind<decltype(SMTPTest)>(VelnorExport::kSMTPTest);
  if (!test) return 0;
  OutputBuffer buffer(kSmtpTestBufferSize);
  int result = test(sender.c_str(), server.c_str(), port, ssl, authentication, user.c_str(), password.c_str(), "",
                    buffer.data(), kSmtpTestBufferSize);
  // Handed over whatever the result, unlike VelnorPop3Detect, which does so only on failure.
  if (text) *text = buffer.Text();
  return result;
}

}  // namespace torvane
