#include "platform/file_io.h"

#include "platform/wide_win32.h"
#include "platform/utf8.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t Stored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
  }
}

// The error of the call that just failed, kept in errno too.
int Failed() {
  errno = ErrnoOf(::GetLastError());
  return errno;
}

int Done(BOOL ok) { return ok ? 0 : Failed(); }

// 100-nanosecond steps since 1601 to nanoseconds since 1970.
std::int64_t Nanoseconds(const FILETIME& time) {
  const auto ticks = static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
  return (ticks - 116444736000000000LL) * 100;
}

// handle is what data was read from: a device or a pipe is no regular file, whatever its attributes say.
FileInfo InfoOf(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& data) {
  FileInfo info;
  info.is_folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.is_regular = !info.is_folder && ::GetFileType(handle) == FILE_TYPE_DISK;
  info.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  info.write_time_ns = Nanoseconds(data.ftLastWriteTime);
  info.volume = data.dwVolumeSerialNumber;
  info.id = (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
  return info;
}

// Others may read, write, rename and delete a file while it is open here, as on POSIX systems.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file pointer, restored when this goes: reads and writes at an offset move it on Windows.
class KeepPosition {
 public:
  explicit KeepPosition(HANDLE handle) : handle_(handle) { ::SetFilePointerEx(handle_, {}, &position_, FILE_CURRENT); }
  ~KeepPosition() { ::SetFilePointerEx(handle_, position_, nullptr, FILE_BEGIN); }
  KeepPosition(const KeepPosition&) = delete;
  KeepPosition& operator=(const KeepPosition&) = delete;

 private:
  HANDLE handle_;
  LARGE_INTEGER position_{};
};

}  // namespace

int File::Open(const std::string& path, unsigned flags) {
  Close();
  const bool write = (flags & (kOpenWrite | kOpenAppend)) != 0;
  DWORD access = 0;
  if ((flags & kOpenRead) || !write) access |= GENERIC_READ;
  if (write) access |= GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  if (flags & kOpenCreate) {
    disposition = (flags & kOpenExclusive) ? CREATE_NEW : (flags & kOpenTruncate) ? CREATE_ALWAYS : OPEN_ALWAYS;
  } else if (flags & kOpenTruncate) {
    disposition = TRUNCATE_EXISTING;
  }
  const std::wstring wide = WideFromUtf8(path);
  HANDLE handle = ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const int error = Failed();
    // A folder does not open as a file here; say so as POSIX systems do.
    if (error == EACCES && IsFolder(wide)) errno = EISDIR;
    return errno;
  }
  handle_ = Stored(handle);
  flags_ = flags;
  return 0;
}

bool File::valid() const { return handle_ != -1; }

int File::Close() {
  if (handle_ == -1) return 0;
  return Done(::CloseHandle(Handle(std::exchange(handle_, -1))));
}

std::int64_t File::Read(void* buffer, std::size_t size) {
  DWORD read = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
  if (!::ReadFile(Handle(handle_), buffer, wanted, &read, nullptr)) {
    if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;  // the writing end closed: the end of the data
    Failed();
    return -1;
  }
  return read;
}

std::int64_t File::ReadAt(void* buffer, std::size_t size, std::uint64_t offset) {
  const KeepPosition keep(Handle(handle_));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
  if (!::ReadFile(Handle(handle_), buffer, wanted, &read, &at)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    Failed();
    return -1;
  }
  return read;
}

namespace {

// Appenders take turns through a lock on a byte no file reaches, held for a whole append: the end-of-file offset
// alone does not keep them apart under Wine, where appenders in threads overwrote each other's texts. The lock is
// the system's, so appenders in other processes take turns too, and it goes with the handle. This process's
// appenders take turns among themselves first, so that they never wait for that lock: under Wine a file lock is a
// round trip to its server, and one that has to wait is four (the engine's workers append to a job's log and
// journal with every message).
SRWLOCK process_appenders = SRWLOCK_INIT;

class AppendTurn {
 public:
  explicit AppendTurn(HANDLE handle) : handle_(handle) {
    ::AcquireSRWLockExclusive(&process_appenders);
    OVERLAPPED at = Place();
    held_ = ::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0;
  }
  ~AppendTurn() {
    if (held_) {
      OVERLAPPED at = Place();
      ::UnlockFileEx(handle_, 0, 1, 0, &at);
    }
    ::ReleaseSRWLockExclusive(&process_appenders);
  }
  AppendTurn(const AppendTurn&) = delete;
  AppendTurn& operator=(const AppendTurn&) = delete;

 private:
  static OVERLAPPED Place() {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
  }
  HANDLE handle_;
  bool held_ = false;
};

}  // namespace

int File::WriteAll(std::string_view bytes) {
  std::optional<AppendTurn> turn;
  if (flags_ & kOpenAppend) turn.emplace(Handle(handle_));
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
    DWORD written = 0;
    // At the end of the file in the same step as the write, as O_APPEND has it.
    OVERLAPPED at_end{};
    at_end.Offset = at_end.OffsetHigh = 0xFFFFFFFF;
    if (!::WriteFile(Handle(handle_), bytes.data(), piece, &written, (flags_ & kOpenAppend) ? &at_end : nullptr)) {
      return Failed();
    }
    if (written == 0) {
      errno = EIO;
      return EIO;
    }
    bytes.remove_prefix(written);
  }
  return 0;
}

int File::Truncate(std::uint64_t size) {
  const KeepPosition keep(Handle(handle_));
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFilePointerEx(Handle(handle_), end, nullptr, FILE_BEGIN)) return Failed();
  return Done(::SetEndOfFile(Handle(handle_)));
}

int File::Sync() { return Done(::FlushFileBuffers(Handle(handle_))); }

File File::Duplicate() const {
  File copy;
  HANDLE duplicate = nullptr;
  if (handle_ == -1 || !::DuplicateHandle(::GetCurrentProcess(), Handle(handle_), ::GetCurrentProcess(), &duplicate, 0,
                                          FALSE, DUPLICATE_SAME_ACCESS)) {
    return copy;
  }
  copy.handle_ = Stored(duplicate);
  copy.flags_ = flags_;
  return copy;
}

int File::Info(FileInfo* info) const {
  BY_HANDLE_FILE_INFORMATION data{};
  if (!::GetFileInformationByHandle(Handle(handle_), &data)) return Failed();
  *info = InfoOf(Handle(handle_), data);
  return 0;
}

namespace {

// Two queries that Wine answers from the file itself, where GetFileInformationByHandle also asks for the volume.
int BasicInfoOf(HANDLE handle, FileInfo* info) {
  FILE_STANDARD_INFO standard{};
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) ||
      !::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    return Failed();
  }
  *info = {};
  info->is_folder = standard.Directory != 0;
  info->size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
  FILETIME written;
  written.dwLowDateTime = static_cast<DWORD>(basic.LastWriteTime.QuadPart & 0xFFFFFFFF);
  written.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(basic.LastWriteTime.QuadPart) >> 32);
  info->write_time_ns = Nanoseconds(written);
  return 0;
}

// The file's index on its volume (GetFileInformationByHandle's nFileIndex), without the volume's serial number.
std::optional<std::uint64_t> FileIndex(HANDLE handle) {
  constexpr auto kInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);  // FILE_INTERNAL_INFORMATION
  IO_STATUS_BLOCK status{};
  LARGE_INTEGER index{};
  if (!NT_SUCCESS(::NtQueryInformationFile(handle, &status, &index, sizeof index, kInternalInformation))) return {};
  return static_cast<std::uint64_t>(index.QuadPart);
}

// The serial numbers of the volumes seen, by the full path of a folder: a folder's files are on its volume. Wine asks
// its mount manager, in another process, for a serial number (milliseconds a call), and network drives are slow to
// answer too, so PathInfo asks once per folder. A folder is its own key, as another volume may be mounted on it.
class VolumeSerials {
 public:
  std::optional<DWORD> Find(const std::wstring& folder) {
    std::lock_guard guard(lock_);
    const auto found = serials_.find(folder);
    if (found == serials_.end()) return {};
    return found->second;
  }
  void Keep(const std::wstring& folder, DWORD serial) {
    std::lock_guard guard(lock_);
    if (serials_.size() >= kMost) serials_.clear();  // a program walking many folders keeps only the recent ones
    serials_.emplace(folder, serial);
  }

 private:
  static constexpr size_t kMost = 256;
  std::mutex lock_;
  std::unordered_map<std::wstring, DWORD> serials_;
};

VolumeSerials& Serials() {
  static VolumeSerials serials;
  return serials;
}

// The absolute path, with "\\" for "/"; empty when it cannot be had.
std::wstring FullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return {};
  full.resize(length);
  std::replace(full.begin(), full.end(), L'/', L'\\');
  return full;
}

// The key of the volume path is on: the full path of path itself when it is a folder, else of the folder holding it.
std::wstring VolumeKey(const std::wstring& path, bool is_folder) {
  std::wstring full = FullPath(path);
  if (full.empty()) return {};
  if (!is_folder) full.resize(full.find_last_of(L'\\') + 1);
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();  // a root ("C:\\") keeps its separator
  return full;
}

}  // namespace

int File::BasicInfo(FileInfo* info) const { return BasicInfoOf(Handle(handle_), info); }

int PathInfo(const std::string& path, FileInfo* info) {
  const std::wstring wide = WideFromUtf8(path);
  // No access asked: this opens folders and files others hold open, for their attributes only.
  HANDLE handle = ::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  FileInfo found;
  int error = BasicInfoOf(handle, &found);
  const std::optional<std::uint64_t> index = error == 0 ? FileIndex(handle) : std::nullopt;
  const std::wstring key = error == 0 ? VolumeKey(wide, found.is_folder) : std::wstring();
  const std::optional<DWORD> serial = index && !key.empty() ? Serials().Find(key) : std::nullopt;
  if (serial) {
    found.is_regular = !found.is_folder && ::GetFileType(handle) == FILE_TYPE_DISK;
    found.volume = *serial;
    found.id = *index;
    *info = found;
  } else if (error == 0) {
    BY_HANDLE_FILE_INFORMATION data{};
    error = Done(::GetFileInformationByHandle(handle, &data));
    if (error == 0) {
      *info = InfoOf(handle, data);
      if (!key.empty()) Serials().Keep(key, data.dwVolumeSerialNumber);
    }
  }
  ::CloseHandle(handle);
  errno = error;
  return error;
}

bool PathExists(const std::string& path) { return ::GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

namespace {

// The rename of POSIX systems, which replaces a file that readers hold open: Windows 10 and later on NTFS. Readers
// open with FILE_SHARE_DELETE here, which lets it through. The structure is FILE_RENAME_INFO with its flags word.
bool RenameOverOpenFile(const std::wstring& from, const std::wstring& to) {
  struct RenameInfo {
    DWORD flags;
    HANDLE root;
    DWORD length;
    WCHAR name[1];
  };
  constexpr DWORD kReplaceIfExists = 0x1, kPosixSemantics = 0x2;
  const auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);  // FileRenameInfoEx, in newer headers only
  HANDLE file = ::CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const size_t bytes = sizeof(RenameInfo) + to.size() * sizeof(WCHAR);
  std::vector<char> buffer(bytes, 0);
  auto* info = reinterpret_cast<RenameInfo*>(buffer.data());
  info->flags = kReplaceIfExists | kPosixSemantics;
  info->length = static_cast<DWORD>(to.size() * sizeof(WCHAR));
  std::copy(to.begin(), to.end(), info->name);
  const BOOL renamed = ::SetFileInformationByHandle(file, kRenameInfoEx, info, static_cast<DWORD>(bytes));
  const DWORD error = ::GetLastError();
  ::CloseHandle(file);
  ::SetLastError(error);
  return renamed;
}

}  // namespace

int ReplaceWith(const std::string& from, const std::string& to) {
  const std::wstring source = WideFromUtf8(from), target = WideFromUtf8(to);
  // Older systems refuse while a reader has the file open: readers hold it for a moment, so the move is tried again
  // for a while before it counts as failed.
  for (int attempt = 0;; ++attempt) {
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    const DWORD error = ::GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
    if (RenameOverOpenFile(source, target)) return 0;
    if (attempt == 100) break;
    ::Sleep(attempt < 10 ? 1 : 20);
    ::SetLastError(error);
  }
  return Failed();
}

int MoveToNew(const std::string& from, const std::string& to) {
  return Done(::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH));
}

int SyncFolder(const std::string&) { return 0; }

// Files take their access rights from the folder here; what the user sees of a file is its hidden and system marks.
void KeepPermissions(const std::string& path, const std::string& model) {
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(model).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & kept)) return;
  ::SetFileAttributesW(WideFromUtf8(path).c_str(), attributes & kept);
}

int RemoveFile(const std::string& path) { return Done(::DeleteFileW(WideFromUtf8(path).c_str())); }

int MakeFolder(const std::string& path) { return Done(::CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr)); }

int RemoveFolder(const std::string& path) { return Done(::RemoveDirectoryW(WideFromUtf8(path).c_str())); }

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring pattern = WideFromUtf8(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(Utf8FromWide(entry.cFileName));
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return names;
}

namespace {

// The code points of the text, each as the system's upper case has it.
std::u32string UpperCodePoints(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    bool bad = false;
    char32_t c = utf8::Next(text, i, bad);
    // A pointer-sized value with a zero high word makes CharUpperW change the one character.
    if (c < 0x10000) c = static_cast<char32_t>(reinterpret_cast<ULONG_PTR>(::CharUpperW(reinterpret_cast<LPWSTR>(
                         static_cast<ULONG_PTR>(c)))));
    out.push_back(c);
  }
  return out;
}

}  // namespace

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
  const std::u32string p = UpperCodePoints(pattern);
  const std::u32string n = UpperCodePoints(name);
  // The last "*" seen and the name position it stands at: a mismatch later lets that "*" take one more character.
  size_t pi = 0, ni = 0, star = std::u32string::npos, star_at = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++pi, ++ni;
    } else if (pi < p.size() && p[pi] == U'*') {
      star = pi++;
      star_at = ni;
    } else if (star != std::u32string::npos) {
      pi = star + 1;
      ni = ++star_at;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

std::string CurrentFolder() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  if (::GetCurrentDirectoryW(size, path.data()) == 0) return {};
  return Utf8FromWide(path.c_str());
}

// A folder handle takes no lock here, so the lock is a named mutex, one per folder: the system lets it go when its
// owner ends, whatever way.
FolderLock::FolderLock(const std::string& folder, bool wait) {
  std::wstring full = FullPath(WideFromUtf8(folder));
  if (full.empty()) return;
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a of the units: one name per folder, however written
  for (wchar_t unit : full) hash = (hash ^ static_cast<std::uint16_t>(unit)) * 1099511628211ull;
  wchar_t name[64];
  ::wsprintfW(name, L"Local\\torvane-folder-%08lx%08lx", static_cast<unsigned long>(hash >> 32),
              static_cast<unsigned long>(hash & 0xFFFFFFFF));
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
  if (!mutex) return;
  handle_ = Stored(mutex);
  const DWORD result = ::WaitForSingleObject(mutex, wait ? INFINITE : 0);
  // Abandoned: its last owner ended holding it, and it is ours now.
  held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

FolderLock::~FolderLock() {
  if (handle_ == -1) return;
  if (held_) ::ReleaseMutex(Handle(handle_));
  ::CloseHandle(Handle(handle_));
}

}  // namespace platform
