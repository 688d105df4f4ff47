/*
 * Carries account values between the stored record and the dialogs, and decides which values are
 * acceptable. Loading goes through AccountFieldsOf and saving through AccountRecordOf, which turn
 * the record's UTF-8 text into CString and back. The check functions stop at the first failing
 * control and return its id, so the order of their tests decides where the user is sent. The
 * Detect helpers package a server test and translate its result code into a message and a control.
 */
#include "torvane/dialogs/account_fields.h"

#include "platform/ui/win_app.h"
#include "torvane/core/binding/smtp_test.h"
#include "torvane/core/text/address.h"
#include "torvane/resource/resource.h"

#include <climits>
#include <vector>

namespace {

// The normalised form is only tested for emptiness and then dropped, so an accepted address is
// kept as the user typed it.
bool IsAddress(const CString& text) { return !torvane::NormalizeAddress(text.ToUtf8()).empty(); }

FieldCheck Fail(int control_id, const WCHAR* message = nullptr) { return {control_id, message}; }

}  // namespace

// Trims a copy, because the caller's password must keep the blanks at its ends.
bool IsBlankPassword(const CString& password) {
  CString trimmed = password;
  trimmed.Trim();
  return trimmed.IsEmpty();
}

// The nested structs are filled by position, so these lists must follow the member order in the
// header. Swapping two members of the same type there would still compile and mix up the values.
AccountFields AccountFieldsOf(const torvane::AccountRecord& a) {
  AccountFields f;
  f.name = CString::FromUtf8(a.AccountName);
  f.method = a.Method;
  f.sender = {CString::FromUtf8(a.SenderName), CString::FromUtf8(a.EmailAddress), CString::FromUtf8(a.ReplyTo),
              CString::FromUtf8(a.HelloString)};
  f.smtp = {CString::FromUtf8(a.SmtpServer), CString::FromUtf8(a.SmtpMailbox), a.SmtpPort, a.SSL, a.ESMTP,
            CString::FromUtf8(a.LoginAcc), CString::FromUtf8(a.LoginPwd)};
  f.advanced = {a.MaxConnection, a.RetryTimes, a.RetryInterval, a.PauseNumber, a.PauseInterval,
                CString::FromUtf8(a.BouncedTo)};
  return f;
}

// Starts from a default record: a member not assigned here leaves with its default, so a new
// account setting needs a line here and in AccountFieldsOf.
torvane::AccountRecord AccountRecordOf(int account_no, const AccountFields& f) {
  torvane::AccountRecord a;
  a.AccountNo = account_no;
  a.AccountName = f.name.ToUtf8();
  a.Method = f.method;
  a.SenderName = f.sender.name.ToUtf8();
  a.EmailAddress = f.sender.address.ToUtf8();
  a.ReplyTo = f.sender.reply_to.ToUtf8();
  a.HelloString = f.sender.helo.ToUtf8();
  a.MaxConnection = f.advanced.max_connection;
  a.RetryTimes = f.advanced.retry_times;
  a.RetryInterval = f.advanced.retry_interval;
  a.PauseNumber = f.advanced.pause_number;
  a.PauseInterval = f.advanced.pause_interval;
  a.BouncedTo = f.advanced.bounced_to.ToUtf8();
  a.SmtpServer = f.smtp.server.ToUtf8();
  a.SmtpMailbox = f.smtp.mailbox.ToUtf8();
  a.SmtpPort = f.smtp.port;
  a.SSL = f.smtp.ssl;
  a.ESMTP = f.smtp.authentication;
  a.LoginAcc = f.smtp.login.ToUtf8();
  a.LoginPwd = f.smtp.password.ToUtf8();
  return a;
}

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

// With server and mailbox both empty, kServerFirst reports the server and kMailboxFirst the
// mailbox. Both are trimmed in the caller's fields even when the check fails, while the login is
// trimmed only once the port has passed.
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
  if (fields.authentication && IsBlankPassword(fields.password)) return Fail(IDC_SMTP_PASSWORD);
  return {};
}

// The fixed-size span makes a row added without raising kAdvancedNumberCount a compile error, and
// the static array keeps the span valid after the return.
std::span<const AdvancedNumberRule, kAdvancedNumberCount> AdvancedNumberRules() {
  using F = AdvancedFields;
  static constexpr AdvancedNumberRule kRules[] = {
      {IDC_MAX_CONNECTION, IDC_SPIN_MAX_CONNECTION, &F::max_connection, 1, 1024, 1024,
       L"Max Connection must be a number from 1 to 1024."},
      {IDC_RETRY_TIMES, IDC_SPIN_RETRY_TIMES, &F::retry_times, 0, 1000, 32,
       L"The retry times must be a number from 0 to 1000."},
      {IDC_RETRY_INTERVAL, IDC_SPIN_RETRY_INTERVAL, &F::retry_interval, 0, 527040, 65535,
       L"The retry interval must be a number from 0 to 527040."},
      {IDC_PAUSE_NUMBER, IDC_SPIN_PAUSE_NUMBER, &F::pause_number, 0, INT_MAX, 65535,
       L"The number of messages between pauses must be 0 or more."},
      {IDC_PAUSE_INTERVAL, IDC_SPIN_PAUSE_INTERVAL, &F::pause_interval, 30, INT_MAX, 65535,
       L"A pause must last 30 minutes or more."},
  };
  return kRules;
}

// Both bounds are inclusive: 1024 connections pass and 1025 fail. Each rule stands alone, so a
// pause interval of 10 is refused even when the pause number is 0.
FieldCheck CheckAdvancedFields(const AdvancedFields& fields) {
  for (const AdvancedNumberRule& rule : AdvancedNumberRules()) {
    const int value = fields.*rule.field;
    if (value < rule.min || value > rule.max) return Fail(rule.control_id, rule.message);
  }
  return {};
}

// Copies and converts each value up front, so the work can run on another thread without touching
// the dialog's strings.
ServerTestRun::Work SmtpTestWork(const SmtpFields& fields) {
  return [sender = fields.mailbox.ToUtf8(), server = fields.server.ToUtf8(), port = fields.port, ssl = fields.ssl,
          authentication = fields.authentication, login = fields.login.ToUtf8(),
          password = fields.password.ToUtf8()](std::string* text) {
    return torvane::VelnorSMTPTest(sender, server, port, ssl, authentication, login, password, text);
  };
}

CString SmtpTestMessage(int result, const std::string& text) {
  return result == 1 ? CString(L"Your SMTP settings are correct!") : CString::FromUtf8(text);
}

// Success and unlisted codes give 0, which means there is no control to point at.
int BlamedSmtpField(int result) {
  switch (result) {
    case -1:
    case -2: return IDC_SMTP_SERVER;
    case -5: return IDC_SMTP_LOGIN;
    case -6: return IDC_SMTP_PASSWORD;
    case -7: return IDC_SMTP_MAILBOX;
    default: return 0;
  }
}

void ShowAccountMessage(const WCHAR* text) { AfxMessageBox(text, MB_OK | MB_ICONINFORMATION); }
