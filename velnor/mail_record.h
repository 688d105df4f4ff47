// One outgoing message inside the library, and the mail table that holds them.
#pragma once

#include "velnor/handle_table.h"

#include <string>
#include <vector>

namespace velnor {

enum MailState : int { kMailNew = 0, kMailEncoding = 1, kMailEncoded = 2, kMailSending = 3, kMailSent = 4 };
enum MailType : int { kMailHtml = 0, kMailText = 1, kMailBoth = 2, kMailFile = 3 };

struct MailFields {
  int type = kMailHtml;
  std::string charset;
  std::string from;
  std::string to;
  std::string cc;
  std::string subject;
  std::string reply_to;
  std::string text_body_file;
  std::string html_body_file;
  std::string html_body;
  std::string text_body;
  std::vector<std::string> attachments;
  std::vector<std::string> custom_names;
  std::vector<std::string> custom_values;  // parallel to custom_names
};

// The SMTP envelope, the relay settings and the results of the last send.
struct SmtpSession {
  std::string helo_name;
  std::string sender;
  std::vector<std::string> recipients;
  std::vector<int> recipient_statuses;       // parallel to recipients: 1 accepted, 0 not
  std::vector<std::string> recipient_replies;  // parallel: the whole reply line to that RCPT TO
  int delivered = 0;
  std::string result;
  std::string log;
  std::string relay_host;  // non-empty: deliver through this relay
  std::string relay_mailbox;
  int port = 25;
  int tls = 0;
  int authentication = 0;
  std::string user;      // at most kMaxUser bytes
  std::string password;  // at most kMaxPassword bytes

  static constexpr size_t kMaxUser = 254;
  static constexpr size_t kMaxPassword = 127;
};

struct MailRecord {
  int id = 0;
  int state = kMailNew;
  int cleared = 0;
  int encode_result = 0;
  std::string message_file;
  // The message EncodeMailToMemory kept in place of a file; SendMail takes it out and sends it instead of
  // message_file.
  bool in_memory = false;
  std::string encoded;
  MailFields fields;
  SmtpSession session;
};

using MailTable = HandleTable<MailRecord>;

MailTable& GetMailTable();

// Position of the record with this handle, or -1. A record cleared while busy is freed here once its work is over,
// and then answers -1 like a handle the table never held. Lock held.
int FindMailRecord(int handle);
// The record at a position, or null. Lock held.
MailRecord* MailRecordAt(int position);
// The mail table's run flag: the caller's int registered by SmtpINIT, else one that always reads 1.
int* SmtpRunFlag();

}  // namespace velnor
