// The exports that build a mail record and read its results back.
#include "velnor/address.h"
#include "velnor/failure.h"
#include "velnor/mail_record.h"
#include "velnor/session_log.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

#include <algorithm>
#include <optional>

using namespace velnor;

namespace {

// Runs action on the record of a handle under the table's lock; a handle the table does not hold gives missing.
template <class Action, class Result>
Result WithMailRecord(int handle, Result missing, Action action) {
  // The lock is held for the whole of action, so action must not lock the table again, which would
  // deadlock, and should stay short. The record pointer is good only inside it, since a later
  // Append can move the records.
  MailTable& table = GetMailTable();
  std::lock_guard guard(table.lock);
  MailRecord* record = MailRecordAt(FindMailRecord(handle));
  return record ? action(*record) : missing;
}

// Null tells the caller that the name is none of the fields with a place of their own, and
// SetMessageField then keeps it as a custom header.
std::string* RecognisedField(MailFields& fields, std::string_view name) {
  struct Entry {
    std::string_view name;
    std::string MailFields::*field;
  };
  static constexpr Entry kFields[] = {
      {"Charset", &MailFields::charset},      {"Subject", &MailFields::subject},
      {"From", &MailFields::from},            {"To", &MailFields::to},
      {"Cc", &MailFields::cc},                {"Reply-To", &MailFields::reply_to},
      {"MailBodyText", &MailFields::text_body}, {"MailBodyHtml", &MailFields::html_body},
  };
  for (const Entry& e : kFields)
    if (EqualsNoCase(name, e.name)) return &(fields.*e.field);
  return nullptr;
}

// The index found also selects the recipient's entries in recipient_statuses and
// recipient_replies; -1 means the address is not listed.
int FindRecipient(const SmtpSession& session, std::string_view address) {
  auto it = std::find_if(session.recipients.begin(), session.recipients.end(),
                         [address](const std::string& r) { return EqualsNoCase(r, address); });
  return it == session.recipients.end() ? -1 : static_cast<int>(it - session.recipients.begin());
}

}  // namespace

VELNOR_API int CreateMail(int handle, int type) {
  MailTable& table = GetMailTable();
  std::lock_guard guard(table.lock);
  // A handle in use keeps its record, with only the type changed. With 0 or an unknown handle a
  // new record is made under a new number, so the caller has to go on with the returned handle and
  // not the one passed in.
  if (MailRecord* record = MailRecordAt(FindMailRecord(handle)); record && handle != 0) {
    record->fields.type = type;
    return handle;
  }
  MailRecord record;
  record.fields.type = type;
  return table.Append(std::move(record));
}

VELNOR_API int ImportBodyFromFile(int handle, const char* path, int kind) {
  return WithMailRecord(handle, 0, [&](MailRecord& r) {
    int type = r.fields.type;
    // Kind 1 is the text body and kind 0 the HTML body. A mail of type kMailHtml refuses a text
    // file and one of type kMailText an HTML file; other types take both, one call for each.
    if ((kind != 0 && kind != 1) || (type == kMailHtml && kind == 1) || (type == kMailText && kind == 0)) return 0;
    (kind == 1 ? r.fields.text_body_file : r.fields.html_body_file) = View(path);
    return 1;
  });
}

VELNOR_API int SetMailFile(int handle, const char* path) {
  // Choosing a message file also drops the encoded text and clears in_memory, so the record does
  // not keep a message from before beside the path.
  WithMailRecord(handle, 0, [&](MailRecord& r) {
    r.fields.type = kMailFile;
    r.message_file = View(path);
    r.in_memory = false;
    r.encoded.clear();
    return 0;
  });
  return 0;
}

VELNOR_API int SetMessageField(int handle, const char* name, const char* value) {
  // The value is copied before the table's lock is taken, and the text it replaces freed after: a body is long.
  std::string text(View(value));
  return WithMailRecord(handle, 0, [&](MailRecord& r) {
    std::string_view field = View(name);
    // An empty name stores nothing, yet counts as success.
    if (field.empty()) return 1;
    if (std::string* target = RecognisedField(r.fields, field)) {
      // The swap leaves the old value in text, which lives until the export returns, after
      // WithMailRecord has released the lock.
      target->swap(text);
      return 1;
    }
    // A receipt request without a value is addressed to the envelope sender, or failing that to
    // the From address. Both are read at this moment, so they have to be set before this call; if
    // neither holds an address, the header is stored with an empty value.
    if (text.empty() && (EqualsNoCase(field, "Disposition-Notification-To") || EqualsNoCase(field, "Return-Receipt-To"))) {
      text = ExtractAddress(r.session.sender);
      if (text.empty()) text = ExtractAddress(r.fields.from);
    }
    // Names and values are parallel lists and must grow together. A repeated custom name adds
    // another header, whereas a repeated recognised field replaces its earlier value.
    r.fields.custom_names.emplace_back(field);
    r.fields.custom_values.push_back(std::move(text));
    return 1;
  });
}

VELNOR_API int AttachFile(int handle, const char* path) {
  return WithMailRecord(handle, 0, [&](MailRecord& r) {
    // A null or empty path adds no attachment but still returns 1.
    if (path && *path) r.fields.attachments.emplace_back(path);
    return 1;
  });
}

// Nothing is sent here: the arguments are stored in the record's session. HELO and MAIL FROM
// overwrite the earlier value, RCPT TO adds to the list, and other verbs return 0.
VELNOR_API int SmtpCommand(int handle, const char* verb, const char* argument) {
  return WithMailRecord(handle, 0, [&](MailRecord& r) {
    std::string_view command = Trim(View(verb));
    SmtpSession& s = r.session;
    if (EqualsNoCase(command, "HELO") || EqualsNoCase(command, "EHLO")) {
      s.helo_name = View(argument);
      return 1;
    }
    if (EqualsNoCase(command, "MAILFROM") || EqualsNoCase(command, "MAIL FROM")) {
      s.sender = View(argument);
      return 1;
    }
    if (EqualsNoCase(command, "RCPT TO") || EqualsNoCase(command, "RCPTTO")) {
      // Checked before the address is taken out of it: "a@x\rRCPT TO:<b@y>" would give b@y.
      if (std::string refusal = CheckCommandArgument("RCPT TO", View(argument)); !refusal.empty()) {
        // The refusal is written with the record's own log as target, the one SendQueryLog copies
        // out, since the return value 0 alone does not tell it from a duplicate.
        WriteSessionLog("RSLT", refusal, 0, &s.log);
        return 0;
      }
      std::string address = ExtractAddress(View(argument));
      // Duplicates are found ignoring case, so the same address in other capitals is refused with
      // 0 and the list stays as it was.
      if (address.empty() || FindRecipient(s, address) >= 0) return 0;
      // The three lists share one index, so each recipient needs an entry in all of them. Status 0
      // and an empty reply stand until a result is recorded, and SendQueryResult reads them that
      // way.
      s.recipients.push_back(std::move(address));
      s.recipient_statuses.push_back(0);
      s.recipient_replies.emplace_back();
      return 1;
    }
    return 0;
  });
}

VELNOR_API int SetSmtpRelay(int handle, const char* host, const char* mailbox, int port, int tls,
                            int authentication, const char* user, const char* password) {
  return WithMailRecord(handle, 0, [&](MailRecord& r) {
    SmtpSession& s = r.session;
    // Mailbox, host and the numbers below are overwritten by each call, even with empty text,
    // unlike the credentials.
    s.relay_mailbox = View(mailbox);
    s.relay_host = View(host);
    s.tls = tls;
    s.authentication = authentication;
    s.port = port;
    // The credentials live in fixed-size fields: longer texts are cut, empty ones keep the earlier value.
    std::string_view u = View(user), p = View(password);
    if (!u.empty()) s.user = u.substr(0, SmtpSession::kMaxUser);
    if (!p.empty()) s.password = p.substr(0, SmtpSession::kMaxPassword);
    return 1;
  });
}

VELNOR_API int ClearMail(int handle) {
  MailTable& table = GetMailTable();
  // Locals are destroyed in reverse order, so this has to stay declared above the guard; below it,
  // the record would be freed with the lock still held.
  std::optional<MailRecord> freed;  // after the lock is released: freeing its texts takes a while
  std::lock_guard guard(table.lock);
  int position = FindMailRecord(handle);
  if (MailRecord* r = MailRecordAt(position)) {
    r->cleared = 1;
    // A record being encoded or sent is only marked as cleared and stays in the table, because
    // taking it out would pull it from under that work. In other states it leaves at once. An
    // unknown handle also gives 1, so clearing twice is no error.
    if (r->state != kMailEncoding && r->state != kMailSending) freed = table.Take(position);
  }
  return 1;
}

VELNOR_API int SendQueryLog(int handle, char* buffer, int size) {
  return WithMailRecord(handle, 0, [&](MailRecord& r) {
    CopyToBuffer(r.session.log, buffer, size);
    return 1;
  });
}

VELNOR_API int SendQueryResult(int handle, const char* recipient, char* buffer, int size) {
  std::string_view address = View(recipient);
  if (address.empty()) return 0;
  return WithMailRecord(handle, 0, [&](MailRecord& r) {
    const SmtpSession& s = r.session;
    int i = FindRecipient(s, address);
    if (i < 0) return 0;
    // A recipient without a reply of its own gets the session's overall result, which covers a run
    // that ended before that recipient was answered.
    CopyToBuffer(s.recipient_replies[i].empty() ? s.result : s.recipient_replies[i], buffer, size);
    // The text is copied before success is decided, so a 0 for a listed recipient still comes with
    // its explanation. For an unknown handle or recipient the buffer is left untouched.
    return s.delivered != 0 && s.recipient_statuses[i] != 0 ? 1 : 0;
  });
}
