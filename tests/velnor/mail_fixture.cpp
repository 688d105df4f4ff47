/*
 * Builds mail records through the exported calls and then sets the encoded state straight in the
 * mail table, so delivery tests can start without encoding anything. The other helpers read the
 * state, the log and the results back in a form that is easy to compare. Direct access to a record
 * is made under the table's lock.
 */
#include "tests/velnor/mail_fixture.h"

#include "velnor/mail_record.h"
#include "velnor/velnor.h"

#include <mutex>

namespace test {

int MakeEncodedMail(const std::string& file, const std::vector<std::string>& recipients, const std::string& sender,
                    const std::string& helo) {
  int handle = CreateMail(0, 3);
  SetMailFile(handle, file.c_str());
  for (const std::string& r : recipients) SmtpCommand(handle, "RCPT TO", r.c_str());
  if (!sender.empty()) SmtpCommand(handle, "MAIL FROM", sender.c_str());
  if (!helo.empty()) SmtpCommand(handle, "HELO", helo.c_str());
  velnor::MailTable& table = velnor::GetMailTable();
  std::lock_guard guard(table.lock);
  velnor::MailRecord* record = velnor::MailRecordAt(velnor::FindMailRecord(handle));
  // Only the record is marked; the message file is neither read nor written here.
  record->state = velnor::kMailEncoded;
  record->encode_result = 1;
  return handle;
}

int MailState(int handle) {
  velnor::MailTable& table = velnor::GetMailTable();
  std::lock_guard guard(table.lock);
  velnor::MailRecord* record = velnor::MailRecordAt(velnor::FindMailRecord(handle));
  return record ? record->state : -1;
}

std::vector<std::string> FailedSendLog(const std::string& recipient, const std::string& reason) {
  // Cuts at the last CR LF; a reason without one is kept whole, as npos then takes everything.
  return {"BGIN: ======", "BGIN: Send => " + recipient, "RSLT: " + reason.substr(0, reason.rfind("\r\n")),
          "RSLT: Sent Failed!"};
}

std::vector<std::string> LogLines(int handle) {
  std::string log(1 << 20, '\0');
  SendQueryLog(handle, log.data(), static_cast<int>(log.size()));
  // The export ends its text with a NUL. If it wrote nothing, the first zero gives an empty log.
  log.resize(log.find('\0'));
  std::vector<std::string> lines;
  for (size_t start = 0; start < log.size();) {
    size_t end = log.find("\r\n", start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    // Only the first "] " ends the stamp, so "[stamp] RSLT: a] b" becomes "RSLT: a] b".
    size_t stamp = line.find("] ");
    lines.push_back(stamp == std::string::npos ? "" : line.substr(stamp + 2));
    start = end + 2;
  }
  return lines;
}

RecipientResult QueryResult(int handle, const std::string& recipient) {
  char text[4096] = {};
  int delivered = SendQueryResult(handle, recipient.c_str(), text, sizeof text);
  return {delivered, text};
}

}  // namespace test
