// The file-system services the core asks of the system: the user's folders (XDG), the current directory and a search
// for files by name or wildcard pattern.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string CurrentDirectory();
// Creates the folder and its missing parents (either separator); a failure shows when the folder is used.
void CreateFolders(const std::string& path);

enum class UserFolder {
  kDataHome,    // where the program keeps its data: $XDG_DATA_HOME, else ~/.local/share; Windows: the roaming AppData
  kDocuments,   // $XDG_DOCUMENTS_DIR, else ~/Documents; Windows: Documents
  kSharedData,  // data for every user: the first of $XDG_DATA_DIRS, else /usr/local/share; Windows: ProgramData
};
// The folder's path without a trailing "/"; created when missing and create is true (a failure to create is not an
// error: the path is still returned).
std::string UserFolderPath(UserFolder folder, bool create);

struct FoundFile {
  std::string name;  // the entry's name, without its folder
  bool is_folder = false;
  std::uint64_t size = 0;
  std::int64_t write_time = 0;  // seconds since the epoch
};
// The entries a search finds, sorted by name. The last part of the pattern may hold "*" and "?" (matched without
// regard to case; "*.*" matches every name, as "*" does, "." and ".." included); a pattern without them finds the
// entry it names. Both "/" and "\" separate folders in the pattern.
std::vector<FoundFile> FindFiles(std::string_view pattern);

}  // namespace platform
