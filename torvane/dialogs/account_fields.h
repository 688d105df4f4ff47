// The field rules of an account's sender and SMTP settings, shared by the account editor and the new-account wizard:
// each check trims what it keeps and names the first control that fails, with the message to show (if any).
#pragma once

#include "platform/ui/cstring.h"

struct FieldCheck {
  int control_id = 0;               // 0: every field passed
  const WCHAR* message = nullptr;   // shown before the field is pointed at; null: no message
  bool Passed() const { return control_id == 0; }
};

struct SenderFields {
  CString name;
  CString address;
  CString reply_to;  // not trimmed: an optional field checked as typed
};

struct SmtpFields {
  CString server;
  CString mailbox;
  int port = 25;
  int authentication = 1;
  CString login;
  CString password;
};

// The wizard tests the mailbox before the server, the editor the server first.
enum class SmtpCheckOrder { kMailboxFirst, kServerFirst };

FieldCheck CheckSenderFields(SenderFields& fields);
FieldCheck CheckSmtpFields(SmtpFields& fields, SmtpCheckOrder order);
// A thread count below one would never send anything.
FieldCheck CheckMaxConnection(int max_connection);
// The message boxes of the account dialogs: the application's title, the information icon and OK.
void ShowAccountMessage(const WCHAR* text);
