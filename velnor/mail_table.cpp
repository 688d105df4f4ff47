/*
 * Owns the process-wide mail table and frees records lazily, when a lookup meets one that is
 * marked cleared and idle.
 */
#include "velnor/mail_record.h"
#include "velnor/velnor.h"

namespace velnor {

MailTable& GetMailTable() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static MailTable& table = *new MailTable;
  return table;
}

int FindMailRecord(int handle) {
  MailTable& table = GetMailTable();
  int position = table.Position(handle);
  if (position < 0) return -1;
  const MailRecord& record = *table.At(position);
  // Work on the record is still going on in these two states, so erasing waits for a later lookup.
  if (record.cleared != 1 || record.state == kMailEncoding || record.state == kMailSending) return position;
  table.Erase(position);
  return -1;
}

MailRecord* MailRecordAt(int position) { return GetMailTable().At(position); }

int* SmtpRunFlag() { return GetMailTable().RunFlag(); }

}  // namespace velnor

VELNOR_API int* SmtpINIT(int* run_flag) {
  // Null leaves the earlier registration in place.
  if (run_flag) velnor::GetMailTable().registered_run_flag = run_flag;
  return run_flag;
}
