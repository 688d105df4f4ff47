// The system's files and folders, the one place that calls them: file_io_posix.cpp on Linux, file_io_win32.cpp on
// Windows. Paths are UTF-8. Errors are errno values (ENOENT, EEXIST, EACCES, ENOSPC, EISDIR, ...) on both systems,
// and a failing call also leaves its error in errno, where the callers that explain a failure look for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum OpenFlag : unsigned {
  kOpenRead = 1,
  kOpenWrite = 2,
  kOpenAppend = 4,      // every write goes to the end, whoever else appends; implies kOpenWrite
  kOpenCreate = 8,      // made when missing
  kOpenTruncate = 16,   // emptied when present
  kOpenExclusive = 32,  // with kOpenCreate: EEXIST when present
};

struct FileInfo {
  bool is_folder = false;
  bool is_regular = false;  // a file on a disk: no folder, device or pipe
  std::uint64_t size = 0;
  std::int64_t write_time_ns = 0;  // since the epoch
  // Together the file's identity: a file replaced by another has another id.
  std::uint64_t volume = 0;
  std::uint64_t id = 0;
};

// An open file, closed when this goes.
class File {
 public:
  File() = default;
  ~File() { Close(); }
  File(File&& other) noexcept
      : handle_(std::exchange(other.handle_, -1)), flags_(std::exchange(other.flags_, 0)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, -1);
      flags_ = std::exchange(other.flags_, 0);
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens path with OpenFlag bits; 0 or the error. New files get the user's default permissions. Others may read,
  // write, replace and delete the file while it is open here, on Windows too.
  int Open(const std::string& path, unsigned flags);
  bool valid() const;
  // 0, or the error of the last write the system reported at closing.
  int Close();

  // Up to size bytes from the current position: the count, 0 at the end, -1 on an error.
  std::int64_t Read(void* buffer, std::size_t size);
  // The same at offset, leaving the current position as it was.
  std::int64_t ReadAt(void* buffer, std::size_t size, std::uint64_t offset);
  // Writes every byte, going on after partial writes; 0 or the error.
  int WriteAll(std::string_view bytes);
  int Truncate(std::uint64_t size);
  // Waits until everything written through the file is on the disk, its length with it: what a power cut keeps. 0 or
  // the error (a write the disk refused shows here too).
  int Sync();
  // A second handle of the same open file, closed on its own: to wait for the disk on one thread while another goes on
  // writing. Not valid when it could not be made.
  File Duplicate() const;
  int Info(FileInfo* info) const;
  // Info without the file's identity (volume and id left 0), for callers that want its kind, size or time: Wine
  // answers for the volume through another process, milliseconds a call.
  int BasicInfo(FileInfo* info) const;

 private:
  std::intptr_t handle_ = -1;  // a file descriptor or a HANDLE; -1 for none
  unsigned flags_ = 0;         // as opened
};

// What is at path (following links); 0 or the error.
int PathInfo(const std::string& path, FileInfo* info);
bool PathExists(const std::string& path);
// Moves from over to, replacing a file there, in one step: a reader finds the old file or the new one, whenever the
// process stops. Where the system refuses while a reader holds the file (Windows before 10), it waits a moment for
// the reader.
int ReplaceWith(const std::string& from, const std::string& to);
// Moves from to the name to, which must not exist (EEXIST, and both are left as they are): of two movers to one name,
// one wins.
int MoveToNew(const std::string& from, const std::string& to);
// Waits until the names made, renamed and removed in the folder are on the disk, so that a power cut keeps them; 0 or
// the error. Windows keeps names in its file system's log and its moves here write through: nothing to wait for there.
int SyncFolder(const std::string& folder);
// Gives the file at path the permissions of the file at model, when model exists.
void KeepPermissions(const std::string& path, const std::string& model);
int RemoveFile(const std::string& path);
int MakeFolder(const std::string& path);
int RemoveFolder(const std::string& path);
// The names in the folder, "." and ".." among them; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder);
// Whether name matches the pattern of "*" and "?" (a character each), without regard to case.
bool MatchesWildcard(const std::string& pattern, const std::string& name);
// The current folder; "" when unknown.
std::string CurrentFolder();

// An exclusive lock on a folder, for writers of its files in other processes too; released when this goes or the
// process dies. Without wait it only takes a free lock.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder, bool wait = true);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // False when the lock could not be had: without wait, or when the folder cannot be locked.
  bool held() const { return held_; }

 private:
  bool held_ = false;
  std::intptr_t handle_ = -1;  // the locked folder's descriptor or the mutex's HANDLE; -1 for none
};

}  // namespace platform
