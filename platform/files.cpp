/*
 * Builds file search and folder creation on the calls of file_io.h. FindFiles splits its pattern
 * into a folder and a last part, then either looks up that one name or filters the folder's names.
 * Describe turns the details of each entry found into a result. Only the wildcard search sorts, as
 * the other yields at most one entry.
 */
#include "platform/files.h"

#include "platform/file_io.h"

#include <algorithm>

namespace platform {
namespace {

FoundFile Describe(std::string name, const FileInfo& info) {
  FoundFile file;
  file.name = std::move(name);
  file.is_folder = info.is_folder;
  file.size = file.is_folder ? 0 : info.size;
  // Whole seconds, rounded down also before 1970.
  const std::int64_t ns = info.write_time_ns;
  // Division rounds toward zero, so a negative remainder takes one more off: -1500000000 ns gives
  // -1 - 1 = -2.
  file.write_time = ns / 1'000'000'000 - (ns % 1'000'000'000 < 0 ? 1 : 0);
  return file;
}

}  // namespace

std::string CurrentDirectory() { return CurrentFolder(); }

void CreateFolders(const std::string& path) {
  // Starting at 1 skips a leading separator: "/a/b" makes "/a", then "/a/b". A folder that exists
  // just fails, and the loop goes on.
  for (size_t slash = path.find_first_of("/\\", 1);; slash = path.find_first_of("/\\", slash + 1)) {
    MakeFolder(path.substr(0, slash));
    if (slash == std::string::npos) break;
  }
}

std::vector<FoundFile> FindFiles(std::string_view pattern) {
  std::string text(pattern);
  std::replace(text.begin(), text.end(), '\\', '/');
  std::vector<FoundFile> found;
  if (text.empty()) return found;
  size_t slash = text.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
  std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  FileInfo info;
  if (name.find_first_of("*?") == std::string::npos) {
    if (!name.empty() && PathInfo(text, &info) == 0) found.push_back(Describe(name, info));
    return found;
  }
  if (name == "*.*") name = "*";
  for (std::string& entry : FolderNames(folder)) {
    if (!MatchesWildcard(name, entry)) continue;
    if (PathInfo(folder + "/" + entry, &info) != 0) continue;  // a dangling link or an entry removed meanwhile
    found.push_back(Describe(std::move(entry), info));
  }
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  return found;
}

}  // namespace platform
