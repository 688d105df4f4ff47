// Whole-file reads and replaces, for files that are rewritten as a whole (ini files, job reports), and the file
// descriptor and write loop they share with files that are appended to (job logs, report journals).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace platform {

// An open file descriptor (or -1), closed when this goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  void reset(int fd = -1);
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Writes every byte, going on after interrupted and partial writes. False on an error.
bool WriteAll(int fd, std::string_view bytes);

// What tells one content of a file from another without reading it: identity, size and modification time.
struct FileStamp {
  bool present = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file as it is now; not present when it cannot be examined.
FileStamp StampFile(const std::string& path);

// Reads the whole file into out. 0 on success, else the errno value (ENOENT for a missing file, EISDIR for a folder).
// stamp, when given, receives the stamp of what was read.
int ReadFileBytes(const std::string& path, std::string* out, FileStamp* stamp = nullptr);
// Reads a whole file in pieces handed to take in order, each with the file's size, so that a large file is never held
// whole. The result and the stamp as ReadFileBytes gives them.
int ReadFilePieces(const std::string& path,
                   const std::function<void(std::string_view piece, std::uint64_t file_size)>& take,
                   FileStamp* stamp = nullptr);

// A new content for a file, written piece by piece to a temporary file beside it that replaces the file in one rename
// once complete, keeping the old file's permissions: the file is always either the old or the new content, whenever
// the process stops. A replacement not committed leaves the file unchanged and no temporary file behind.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once any write failed (a full disk, among others); later writes then do nothing.
  bool Write(std::string_view bytes);
  // Puts the new content in place. stamp, when given, receives the new file's stamp. False when any step failed.
  bool Commit(FileStamp* stamp = nullptr);

 private:
  std::string path_;
  std::string temp_;
  FileDescriptor fd_;
  bool failed_ = false;
};

// Writes bytes to a new file beside path and renames it over path, keeping the old file's permissions: the file is
// always either the old or the new content, whenever the process stops. stamp, when given, receives the new file's
// stamp. False when it failed; path is then unchanged and no temporary file is left.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes, FileStamp* stamp = nullptr);

}  // namespace platform
