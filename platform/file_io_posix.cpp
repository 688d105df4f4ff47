/*
 * Carries out file, folder and lock operations with POSIX calls. A File holds one descriptor: Open
 * closes the one it had and stores the new one with its flags, and the methods that read, write or
 * query then work on it. Operations that report an error code return 0 or the errno value, while
 * reads return a byte count or -1 with errno set. A FolderLock keeps a descriptor of its own for
 * as long as it lives.
 */
#include "platform/file_io.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// The error of a call that failed, kept in errno too.
int Failed() { return errno != 0 ? errno : EIO; }

FileInfo InfoOf(const struct stat& st) {
  FileInfo info;
  info.is_folder = S_ISDIR(st.st_mode);
  info.is_regular = S_ISREG(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  // tv_nsec counts forward even before 1970: half a second before it is tv_sec -1 and tv_nsec
  // 500000000, which gives -500000000.
  info.write_time_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  info.volume = static_cast<std::uint64_t>(st.st_dev);
  info.id = static_cast<std::uint64_t>(st.st_ino);
  return info;
}

}  // namespace

int File::Open(const std::string& path, unsigned flags) {
  Close();
  int mode = (flags & (kOpenWrite | kOpenAppend)) ? ((flags & kOpenRead) ? O_RDWR : O_WRONLY) : O_RDONLY;
  if (flags & kOpenAppend) mode |= O_APPEND;
  if (flags & kOpenCreate) mode |= O_CREAT;
  if (flags & kOpenTruncate) mode |= O_TRUNC;
  if (flags & kOpenExclusive) mode |= O_EXCL;
  const int fd = ::open(path.c_str(), mode | O_CLOEXEC, 0666);
  if (fd < 0) return Failed();
  handle_ = fd;
  flags_ = flags;
  return 0;
}

bool File::valid() const { return handle_ >= 0; }

int File::Close() {
  if (handle_ < 0) return 0;
  // The handle is cleared before the result is known: on Linux the number is free even when close
  // fails, and a second close could hit a file opened since.
  const int result = ::close(Fd(std::exchange(handle_, -1)));
  return result == 0 ? 0 : Failed();
}

std::int64_t File::Read(void* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(Fd(handle_), buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

std::int64_t File::ReadAt(void* buffer, std::size_t size, std::uint64_t offset) {
  ssize_t n;
  do {
    n = ::pread(Fd(handle_), buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

int File::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take only part of the bytes, so the loop goes on with the rest; 2.5 GiB needs at
    // least three calls. After an error, the pieces already written stay in the file.
    const ssize_t n = ::write(Fd(handle_), bytes.data(), std::min<size_t>(bytes.size(), size_t{1} << 30));
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno, so a stale value would be reported.
    if (n == 0) errno = EIO;
    if (n <= 0) return Failed();
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int File::Truncate(std::uint64_t size) {
  return ::ftruncate(Fd(handle_), static_cast<off_t>(size)) == 0 ? 0 : Failed();
}

int File::Sync() {
  int result;
  do {
    result = ::fsync(Fd(handle_));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : Failed();
}

File File::Duplicate() const {
  File copy;
  if (handle_ < 0) return copy;
  // The copy shares the file position and append mode with the original; on failure it comes back
  // without a handle.
  const int fd = ::fcntl(Fd(handle_), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return copy;
  copy.handle_ = fd;
  copy.flags_ = flags_;
  return copy;
}

int File::Info(FileInfo* info) const {
  struct stat st {};
  if (::fstat(Fd(handle_), &st) != 0) return Failed();
  *info = InfoOf(st);
  return 0;
}

int File::BasicInfo(FileInfo* info) const {
  if (const int error = Info(info); error != 0) return error;
  info->volume = info->id = 0;
  return 0;
}

int PathInfo(const std::string& path, FileInfo* info) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Failed();
  *info = InfoOf(st);
  return 0;
}

bool PathExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

int ReplaceWith(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : Failed();
}

// A link fails when the name exists; the rename family would replace it.
int MoveToNew(const std::string& from, const std::string& to) {
  // The new name is made before the old one goes, so the file is never without a name.
  if (::link(from.c_str(), to.c_str()) != 0) return Failed();
  ::unlink(from.c_str());
  return 0;
}

// A folder opens for reading as a file does here.
int SyncFolder(const std::string& folder) {
  File handle;
  if (const int error = handle.Open(folder, kOpenRead); error != 0) return error;
  return handle.Sync();
}

void KeepPermissions(const std::string& path, const std::string& model) {
  struct stat st {};
  // The mask drops the file type bits: 0100644 gives 0644.
  if (::stat(model.c_str(), &st) == 0) ::chmod(path.c_str(), st.st_mode & 07777);
}

int RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : Failed(); }

int MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : Failed(); }

int RemoveFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0 ? 0 : Failed(); }

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const struct dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
  // Without FNM_PERIOD a leading dot is nothing special: "*" matches ".profile" too.
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

std::string CurrentFolder() {
  std::string path(4096, '\0');
  if (!::getcwd(path.data(), path.size())) return {};
  path.resize(path.find('\0'));
  return path;
}

FolderLock::FolderLock(const std::string& folder, bool wait)
    : handle_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (handle_ < 0) return;
  int result;
  do {
    // The lock belongs to this opening of the folder, not to the process, so two FolderLocks on
    // one folder exclude each other even within a process. Without wait, a lock already taken
    // fails at once and held_ becomes false.
    result = ::flock(Fd(handle_), wait ? LOCK_EX : LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  held_ = result == 0;
}

FolderLock::~FolderLock() {
  if (handle_ >= 0) ::close(Fd(handle_));
}

}  // namespace platform
