/*
 * Reads just the first record of a recipients list for the mailing test, closing the list's source
 * again before returning.
 */
#include "torvane/compose/test_recipient.h"

#include "torvane/core/recipients/recipient_reader.h"
#include "torvane/core/text/address.h"

namespace torvane::compose {

bool LoadFirstTestRecipient(int list_no, RecipientsListRecord& list, TestRecipient& shown) {
  if (!LoadRecipientsList(list_no, &list)) return false;
  if (!OpenRecipientSource(list)) return false;
  shown.counter = list.total < 1 ? CString(L"0/0") : CString::Formatted(L"(%d/%d)", 1, list.total);
  // Cleared first, so a failed read leaves no target from an earlier list.
  shown.target.Empty();
  if (ReadRecipientRecord(list)) {
    shown.target = CString::FromUtf8(FormatNamedAddress(list.current_name, list.current_address));
  }
  CloseRecipientSource(list);
  return true;
}

}  // namespace torvane::compose
