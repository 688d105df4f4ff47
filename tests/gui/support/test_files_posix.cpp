/*
 * Implements the file helpers with POSIX calls, the paths passed on byte for byte. TempFolder
 * relies on RemoveTree and MakeFolders, which in turn ask Exists and IsFolder what is there.
 * RemoveTree does not report a failure.
 */
#include "tests/gui/support/test_files.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace gui_test {

TempFolder::TempFolder(const std::string& name) : path_("/tmp/" + name + "-" + std::to_string(getpid())) {
  RemoveTree(path_);
  MakeFolders(path_);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

bool MakeFolders(const std::string& path) {
  // Starting at 1 skips the root's slash: "/tmp/a/b" makes "/tmp", "/tmp/a" and, when find returns
  // npos, the whole path.
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string step = path.substr(0, at);
    if (!IsFolder(step) && mkdir(step.c_str(), 0755) != 0) return false;
    if (at == std::string::npos) return true;
  }
}

void RemoveTree(const std::string& path) {
  if (!Exists(path)) return;
  // Folders made read-only by a test still go: open them up first.
  chmod(path.c_str(), 0755);
  nftw(
      path.c_str(),
      [](const char* entry, const struct stat*, int kind, struct FTW*) {
        if (kind == FTW_D) chmod(entry, 0755);
        return 0;
      },
      16, FTW_PHYS);
  // FTW_DEPTH visits the content before its folder, because remove() takes only empty folders.
  // FTW_PHYS keeps the walk from following links.
  nftw(
      path.c_str(), [](const char* entry, const struct stat*, int, struct FTW*) { return ::remove(entry); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

FILE* OpenStdioFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool IsFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info {};
  // lstat looks at a link itself, so one with a missing target still exists and RemoveTree deletes
  // it.
  return lstat(path.c_str(), &info) == 0;
}

bool MakeUndeletable(const std::string& path) {
  return ::unlink(path.c_str()) == 0 && ::mkdir(path.c_str(), 0755) == 0 && WriteFile(path + "/inside", "x");
}

void UseDataHome(const std::string& path) { ::setenv("XDG_DATA_HOME", path.c_str(), 1); }

}  // namespace gui_test
