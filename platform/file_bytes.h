// Whole-file reads and replaces, for files that are rewritten as a whole (ini files, job reports).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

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

// Writes bytes to a new file beside path and renames it over path, keeping the old file's permissions: the file is
// always either the old or the new content, whenever the process stops. stamp, when given, receives the new file's
// stamp. False when it failed; path is then unchanged and no temporary file is left.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes, FileStamp* stamp = nullptr);

}  // namespace platform
