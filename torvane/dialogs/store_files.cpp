#include "torvane/dialogs/store_files.h"

#include "torvane/core/store/data_folder.h"

#include <cerrno>
#include <unistd.h>

// The paths are the core's (UTF-8, POSIX): removed with the system call, not through Win32's drive letters.
bool RemoveStoreFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

void RemovePop3Mailboxes(const std::vector<int>& numbers) {
  for (int number : numbers) RemoveStoreFile(torvane::DataFilePath("", ".pop", number, torvane::kJobsFolder));
}
