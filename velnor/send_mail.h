// SMTP delivery of an encoded mail record, through the relay set with SetSmtpRelay or directly to the mail exchangers
// of the recipients' domain. SendMail (velnor.h) is SendMailWith with the standard time-outs.
#pragma once

#include "platform/window.h"
#include "velnor/smtp_client.h"

namespace velnor {

// 1 when the server accepted the message; 0 otherwise, and at once for a handle the mail table does not hold or a
// record that is not Encoded.
int SendMailWith(int handle, int verbose, platform::WindowHandle window, const SmtpTimeouts& timeouts);

}  // namespace velnor
