#include "torvane/dialogs/account_fields.h"

#include "platform/ui/win_app.h"
#include "torvane/core/text/address.h"
#include "torvane/resource/resource.h"

namespace {

bool IsAddress(const CString& text) { return !torvane::NormalizeAddress(text.ToUtf8()).empty(); }

FieldCheck Fail(int control_id, const WCHAR* message = nullptr) { return {control_id, message}; }

}  // namespace

FieldCheck CheckSenderFields(SenderFields& fields) {
  fields.name.Trim();
  if (fields.name.IsEmpty()) return Fail(IDC_SENDER_NAME);
  fields.address.Trim();
  if (fields.address.IsEmpty()) return Fail(IDC_SENDER_ADDRESS);
  if (!IsAddress(fields.address)) return Fail(IDC_SENDER_ADDRESS, L"Please input a valid email address!");
  if (!fields.reply_to.IsEmpty() && !IsAddress(fields.reply_to)) {
    return Fail(IDC_REPLY_TO, L"Please input a valid Reply-To email address!");
  }
  return {};
}

FieldCheck CheckSmtpFields(SmtpFields& fields, SmtpCheckOrder order) {
  fields.server.Trim();
  fields.mailbox.Trim();
  const bool server_first = order == SmtpCheckOrder::kServerFirst;
  if (server_first && fields.server.IsEmpty()) return Fail(IDC_SMTP_SERVER);
  if (fields.mailbox.IsEmpty()) return Fail(IDC_SMTP_MAILBOX);
  if (!IsAddress(fields.mailbox)) {
    return Fail(IDC_SMTP_MAILBOX, L"Please input your correct email address of SMTP mailbox!");
  }
  if (!server_first && fields.server.IsEmpty()) return Fail(IDC_SMTP_SERVER);
  if (fields.port < 1 || fields.port > 65535) return Fail(IDC_SMTP_PORT);
  fields.login.Trim();
  if (fields.authentication && fields.login.IsEmpty()) return Fail(IDC_SMTP_LOGIN);
  fields.password.Trim();
  if (fields.authentication && fields.password.IsEmpty()) return Fail(IDC_SMTP_PASSWORD);
  return {};
}

FieldCheck CheckMaxConnection(int max_connection) {
  return max_connection < 1 ? Fail(IDC_MAX_CONNECTION) : FieldCheck{};
}

void ShowAccountMessage(const WCHAR* text) { AfxMessageBox(text, MB_OK | MB_ICONINFORMATION); }
