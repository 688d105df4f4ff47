// Removing what the dialogs stored: the managers' Delete of the selected rows, and the mailboxes a cancelled editor
// or wizard created on the way.
#pragma once

#include "platform/ui/cstring.h"
#include "torvane/controls/small/sort_list_ctrl.h"

#include <functional>
#include <vector>

// The POP3 mailboxes with these numbers.
void RemovePop3Mailboxes(const std::vector<int>& numbers);

// A manager's Delete after the user said Yes: from the last of the rows to the first, the stored object the row's
// data numbers is deleted with `remove`, and only when that succeeded `remove_row` takes its row away (a row whose
// file stays would come back at the next opening). The names (first cells) of the objects that stayed, each after a
// line break, in list order; empty when every one was deleted.
CString DeleteRowObjects(const CSortListCtrl& list, const std::vector<int>& rows,
                         const std::function<bool(int number)>& remove,
                         const std::function<void(int number)>& remove_row);
