// Files and folders for the program's tests, UTF-8 paths with '/' (test_files_posix.cpp in the winelib build, whose
// std::filesystem, built by wineg++ with _WIN32 defined, works on wchar_t paths and must not be used;
// test_files_win32.cpp in the Windows build).
#pragma once

#include <cstdio>
#include <string>

namespace gui_test {

// A new empty folder under /tmp (of the current drive in the Windows build), removed with its content by the
// destructor.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool MakeFolders(const std::string& path);
void RemoveTree(const std::string& path);
// The file opened by the C library (mode as fopen's), its path given in UTF-8.
FILE* OpenStdioFile(const std::string& path, const char* mode);
bool WriteFile(const std::string& path, const std::string& bytes);
// The whole file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string* bytes);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
bool Exists(const std::string& path);
// Puts a folder that is not empty in the file's place, so that deleting the path as a file fails the way a file
// that cannot be removed would. False when that could not be done.
bool MakeUndeletable(const std::string& path);
// Makes the folder the program's data home for this process: XDG_DATA_HOME on Linux; on Windows the application data
// folder, which the test prefix (made with home-from-env) takes from TORVANE_DATA_HOME.
void UseDataHome(const std::string& path);

}  // namespace gui_test
