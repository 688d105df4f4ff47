// Whole-file reads and replaces, for files that are rewritten as a whole (ini files, job reports).
#pragma once

#include "platform/file_io.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// What tells one content of a file from another without reading it: identity, size and modification time.
struct FileStamp {
  bool present = false;
  std::uint64_t volume = 0;
  std::uint64_t id = 0;
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The folder that holds path: "." for a bare name; a root ("/", "C:\\") keeps its separator.
std::string FolderOf(const std::string& path);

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
// once complete and on the disk, keeping the old file's permissions: the file is always either the old or the new
// content, whenever the process or the machine stops. A replacement not committed leaves the file unchanged and no
// temporary file behind. Without flush (a working file, made again whenever it is needed) it is neither flushed to the
// disk nor keeps the old file's permissions: a power cut may then leave either content or an empty file.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path, bool flush = true);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once any write failed (a full disk, among others); later writes then do nothing.
  bool Write(std::string_view bytes);
  // Puts the new content in place: on the disk first, then renamed over the file, then the rename on the disk too.
  // stamp, when given, receives the new file's stamp. False when any step up to the rename failed.
  bool Commit(FileStamp* stamp = nullptr);

 private:
  std::string path_;
  std::string temp_;
  File file_;
  bool flush_;
  bool failed_ = false;
};

// Writes bytes to a new file beside path and renames it over path, as FileReplacement does: the file is always either
// the old or the new content, whenever the process or the machine stops. stamp, when given, receives the new file's
// stamp. False when it failed; path is then unchanged and no temporary file is left.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes, FileStamp* stamp = nullptr);

// Makes path a new file holding exactly bytes, in one step: no opener finds it partly written. 0, or the error:
// EEXIST when path exists, which is then left as it is.
int CreateFileBytes(const std::string& path, std::string_view bytes);

}  // namespace platform
