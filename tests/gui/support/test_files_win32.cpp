/*
 * Implements the file helpers with std::filesystem, each path going through PathOf first. The
 * error_code overloads are used for the file operations, so that a failure becomes a false result
 * or is passed over instead of throwing.
 */
#include "tests/gui/support/test_files.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace gui_test {
namespace {

namespace fs = std::filesystem;

// The char8_t string marks the bytes as UTF-8; a plain std::string would be read in the process's
// narrow code page.
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

}  // namespace

TempFolder::TempFolder(const std::string& name)
    : path_("/tmp/" + name + "-" + std::to_string(::GetCurrentProcessId())) {
  RemoveTree(path_);
  MakeFolders(path_);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

bool MakeFolders(const std::string& path) {
  std::error_code error;
  fs::create_directories(PathOf(path), error);
  // create_directories also returns false when the folder was already there, so the result is
  // asked from the disk.
  return IsFolder(path);
}

void RemoveTree(const std::string& path) {
  const fs::path root = PathOf(path);
  std::error_code error;
  if (!fs::exists(fs::symlink_status(root, error))) return;
  // Read-only files, which Windows will not delete, are made writable first.
  fs::permissions(root, fs::perms::owner_write, fs::perm_options::add, error);
  for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
    // An error of its own: a refused permission change must not end the walk, which stops on
    // error.
    std::error_code ignored;
    fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  fs::remove_all(root, error);
}

FILE* OpenStdioFile(const std::string& path, const char* mode) {
  const std::string wide_mode(mode);
  return ::_wfopen(PathOf(path).c_str(), std::wstring(wide_mode.begin(), wide_mode.end()).c_str());
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(PathOf(path), error);
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(PathOf(path), error);
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(PathOf(path), error));
}

bool MakeUndeletable(const std::string& path) {
  std::error_code error;
  // remove gives false when there was nothing to delete, so a missing file makes the whole call
  // fail.
  return fs::remove(PathOf(path), error) && fs::create_directory(PathOf(path), error) &&
         WriteFile(path + "/inside", "x");
}

void UseDataHome(const std::string& path) {
  // With C: as the current drive, "/tmp/x" becomes "C:\tmp\x".
  const std::wstring full = fs::absolute(PathOf(path)).make_preferred().wstring();
  ::SetEnvironmentVariableW(L"TORVANE_DATA_HOME", full.c_str());
}

}  // namespace gui_test
