// A file that lives in memory only, with a path that the ordinary file functions open, write, truncate and read like
// any other. Nothing of it reaches a disk or a folder: writing and reading it costs no folder entry, no inode to make
// and delete and no journal, which a busy folder shared by many threads makes dear.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class MemoryFile {
 public:
  // With make false the object holds no file.
  explicit MemoryFile(bool make = true);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // False when the system gave no such file; path() is then empty.
  bool ok() const { return handle_ != -1; }
  // The path that opens this file, for as long as the object lives.
  const std::string& path() const { return path_; }

 private:
  std::intptr_t handle_ = -1;  // a file descriptor or a HANDLE; -1 for none
  std::string path_;
};

// Whether the process may hold this many open files at once (its limit of open files is at least that).
bool OpenFilesAllow(long files);

}  // namespace platform
