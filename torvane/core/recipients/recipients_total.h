// How many recipients a list's source reports when it is opened: the count a new job's report starts from.
#pragma once

#include "torvane/core/store/recipients_list_file.h"

namespace torvane {

// Opens the list's source to learn its record count and closes it again; 0 when the source cannot be opened or
// reports no count.
int RecipientsListTotal(RecipientsListRecord& list);

}  // namespace torvane
