#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return "/tmp";
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Creates the folder and its missing parents.
void CreateFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0777);
    if (slash == std::string::npos) break;
  }
}

FoundFile Describe(std::string name, const struct stat& st) {
  FoundFile file;
  file.name = std::move(name);
  file.is_folder = S_ISDIR(st.st_mode);
  file.size = file.is_folder ? 0 : static_cast<std::uint64_t>(st.st_size);
  file.write_time = st.st_mtime;
  return file;
}

}  // namespace

std::string CurrentDirectory() {
  std::string path(4096, '\0');
  if (!::getcwd(path.data(), path.size())) return {};
  path.resize(path.find('\0'));
  return path;
}

std::string UserFolderPath(UserFolder folder, bool create) {
  std::string path;
  switch (folder) {
    case UserFolder::kDataHome:
      path = Env("XDG_DATA_HOME");
      if (path.empty() || path.front() != '/') path = HomeFolder() + "/.local/share";
      break;
    case UserFolder::kDocuments:
      path = Env("XDG_DOCUMENTS_DIR");
      if (path.empty() || path.front() != '/') path = HomeFolder() + "/Documents";
      break;
    case UserFolder::kSharedData:
      path = Env("XDG_DATA_DIRS");
      path = path.substr(0, path.find(':'));
      if (path.empty() || path.front() != '/') path = "/usr/local/share";
      break;
  }
  path = WithoutTrailingSlash(std::move(path));
  if (create) CreateFolders(path);
  return path;
}

std::vector<FoundFile> FindFiles(std::string_view pattern) {
  std::string text(pattern);
  std::replace(text.begin(), text.end(), '\\', '/');
  std::vector<FoundFile> found;
  if (text.empty()) return found;
  size_t slash = text.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
  std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  struct stat st {};
  if (name.find_first_of("*?") == std::string::npos) {
    if (!name.empty() && ::stat(text.c_str(), &st) == 0) found.push_back(Describe(name, st));
    return found;
  }
  if (name == "*.*") name = "*";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return found;
  while (struct dirent* entry = ::readdir(dir)) {
    if (::fnmatch(name.c_str(), entry->d_name, FNM_CASEFOLD) != 0) continue;
    std::string full = folder + "/" + entry->d_name;
    if (::stat(full.c_str(), &st) != 0) continue;  // a dangling link or an entry removed meanwhile
    found.push_back(Describe(entry->d_name, st));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  return found;
}

}  // namespace platform
