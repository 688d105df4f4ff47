// The values of an account's pages and their rules, shared by the account editor and the new-account wizard: each
// check trims what it keeps and names the first control that fails, with the message to show (if any).
#pragma once

#include "platform/ui/cstring.h"
#include "torvane/core/store/account_file.h"
#include "torvane/dialogs/server_test_run.h"

#include <span>
#include <string>

struct FieldCheck {
  int control_id = 0;               // 0: every field passed
  const WCHAR* message = nullptr;   // shown before the field is pointed at; null: no message
  bool Passed() const { return control_id == 0; }
};

struct SenderFields {
  CString name;
  CString address;
  CString reply_to;  // not trimmed: an optional field checked as typed
  CString helo;
};

struct SmtpFields {
  CString server;
  CString mailbox;
  int port = 25;
  int ssl = 0;
  int authentication = 1;
  CString login;
  CString password;  // never trimmed: blanks at its ends are part of it
};

// New accounts start with these (the wizard's starting values; the editor's too when its number has no account).
struct AdvancedFields {
  int max_connection = 5;
  int retry_times = 0;
  int retry_interval = 5;
  int pause_number = 0;
  int pause_interval = 60;
  CString bounced_to;
};

struct AccountFields {
  CString name;
  int method = torvane::kSendDirect;  // the method list's index
  SenderFields sender;
  SmtpFields smtp;
  AdvancedFields advanced;
};

AccountFields AccountFieldsOf(const torvane::AccountRecord& account);
torvane::AccountRecord AccountRecordOf(int account_no, const AccountFields& fields);

// Passwords are kept exactly as typed; one of blanks alone (or none) is a slip that the checks refuse.
bool IsBlankPassword(const CString& password);

// The wizard tests the mailbox before the server, the editor the server first.
enum class SmtpCheckOrder { kMailboxFirst, kServerFirst };

FieldCheck CheckSenderFields(SenderFields& fields);
FieldCheck CheckSmtpFields(SmtpFields& fields, SmtpCheckOrder order);
// The rule of the advanced numbers, shared by the editor's OK, the wizard's Finish and the spin controls: a value
// outside its range is refused (its field named, with a message saying the range), never changed behind the user's
// back. The lower bounds are what works (a thread count below one never sends) and the spins' minimums; the upper
// bounds are what the store reads back unchanged.
struct AdvancedNumberRule {
  int control_id;
  int spin_id;
  int AdvancedFields::*field;
  int min, max;
  int spin_max;  // the arrows stop here; typing may go on up to max
  const WCHAR* message;
};
inline constexpr size_t kAdvancedNumberCount = 5;
std::span<const AdvancedNumberRule, kAdvancedNumberCount> AdvancedNumberRules();
FieldCheck CheckAdvancedFields(const AdvancedFields& fields);
// The usual port of a plain or an encrypted connection to an SMTP server.
inline int SmtpPortFor(int ssl) { return ssl ? 465 : 25; }

// The SMTP settings test of Detect, to run on a ServerTestRun (it holds copies of the fields).
ServerTestRun::Work SmtpTestWork(const SmtpFields& fields);
// What Detect shows for the test's result and library text, and the control the result blames (0: none).
CString SmtpTestMessage(int result, const std::string& text);
int BlamedSmtpField(int result);
// The message boxes of the account dialogs: the application's title, the information icon and OK.
void ShowAccountMessage(const WCHAR* text);
