/*
 * Deletes stored objects by number, and for list rows takes away the row of each object that was
 * deleted.
 */
#include "torvane/dialogs/store_files.h"

#include "torvane/core/store/pop3_mailbox_file.h"

void RemovePop3Mailboxes(const std::vector<int>& numbers) {
  for (int number : numbers) torvane::DeletePop3Mailbox(number);
}

CString DeleteRowObjects(const CSortListCtrl& list, const std::vector<int>& rows,
                         const std::function<bool(int number)>& remove,
                         const std::function<void(int number)>& remove_row) {
  CString kept;
  // Going backwards over ascending rows, a removal does not shift the indexes still to come.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const int number = static_cast<int>(list.GetRowUserData(*row));
    if (remove(number)) {
      remove_row(number);
    } else {
      kept = L"\r\n" + list.GetItemText(*row, 0) + kept;
    }
  }
  return kept;
}
