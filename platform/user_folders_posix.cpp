// The user's folders as the XDG base directories name them.
#include "platform/files.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Tries HOME, then the user's entry in the password database, then /tmp, so the result is not
// empty when HOME is unset.
std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r returns 0 even when the user has no entry; found is null then. pw_dir points into
  // buffer, and the returned string copies it.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return "/tmp";
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string UserFolderPath(UserFolder folder, bool create) {
  std::string path;
  switch (folder) {
    case UserFolder::kDataHome:
      path = Env("XDG_DATA_HOME");
      // The XDG rules tell programs to ignore relative paths, so they get the default like an
      // unset variable.
      if (path.empty() || path.front() != '/') path = HomeFolder() + "/.local/share";
      break;
    case UserFolder::kDocuments:
      path = Env("XDG_DOCUMENTS_DIR");
      if (path.empty() || path.front() != '/') path = HomeFolder() + "/Documents";
      break;
    case UserFolder::kSharedData:
      path = Env("XDG_DATA_DIRS");
      // Takes the first folder of the list: "/usr/share:/opt/share" gives "/usr/share". Without a
      // colon the whole value stays.
      path = path.substr(0, path.find(':'));
      if (path.empty() || path.front() != '/') path = "/usr/local/share";
      break;
  }
  path = WithoutTrailingSlash(std::move(path));
  if (create) CreateFolders(path);
  return path;
}

}  // namespace platform
