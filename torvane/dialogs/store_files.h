// Removing what the dialogs stored: the account manager's Delete, and the mailboxes a cancelled editor or wizard
// created on the way.
#pragma once

#include <string>
#include <vector>

// Deletes a data file; false when it could not be deleted (a missing file counts as deleted).
bool RemoveStoreFile(const std::string& path);
// The ".pop" files of the mailboxes with these numbers.
void RemovePop3Mailboxes(const std::vector<int>& numbers);
