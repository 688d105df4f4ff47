// The test recipient of a recipients list: its first record, shown as the mailing test's target, and the counter.
#pragma once

#include "platform/ui/cstring.h"
#include "torvane/core/store/recipients_list_file.h"

namespace torvane::compose {

struct TestRecipient {
  CString counter;  // "(1/3)", or "0/0" for an empty list
  CString target;   // "name" <address> of the first record; empty when none was read
};

// Loads the list into `list` and reads its first record. False, leaving `shown` as it was, when the list cannot be
// loaded or its source cannot be opened.
bool LoadFirstTestRecipient(int list_no, RecipientsListRecord& list, TestRecipient& shown);

}  // namespace torvane::compose
