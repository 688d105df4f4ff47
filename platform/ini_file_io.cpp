// Reading and replacing ini files on disk.
#include "platform/ini.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// 0 on success, else errno.
int ReadAll(const std::string& path, std::string* out) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  out->clear();
  out->resize(static_cast<size_t>(st.st_size) + 1);  // one spare byte shows whether the file grew meanwhile
  size_t have = 0;
  for (;;) {
    if (have == out->size()) out->resize(out->size() * 2);
    ssize_t n = ::read(fd.get(), out->data() + have, out->size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  out->resize(have);
  return 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes bytes to a new file beside path and renames it over path: the file is always either the old or the new
// content, whenever the process stops.
bool ReplaceFile(const std::string& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat old {};
  bool had_old = ::stat(path.c_str(), &old) == 0;
  std::string temp;
  Fd fd;
  for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
    temp = folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0 && errno != EEXIST) return false;
  }
  if (fd.get() < 0) return false;
  bool ok = WriteAll(fd.get(), bytes);
  if (ok && had_old) ::fchmod(fd.get(), old.st_mode & 07777);
  ok = ::close(fd.release()) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Writers of one file in this process take the same mutex (files spread over a fixed set).
std::mutex& WriterMutex(const std::string& path) {
  static std::array<std::mutex, 64> mutexes;
  return mutexes[std::hash<std::string>{}(path) % mutexes.size()];
}

// An exclusive lock on the file's folder for writers in other processes; released when the object goes or the
// process dies. Without a lockable folder the write goes on unlocked.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) : fd_(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_.get() < 0) return;
    while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }

 private:
  Fd fd_;
};

}  // namespace

bool LoadIniFile(const std::string& path, IniFile* out) {
  std::string bytes;
  if (ReadAll(path, &bytes) != 0) return false;
  *out = IniFile::FromBytes(bytes);
  return true;
}

std::optional<std::string> ReadIniValue(const std::string& path, std::string_view section, std::string_view key) {
  IniFile ini;
  if (!LoadIniFile(path, &ini)) return std::nullopt;
  auto value = ini.Get(section, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

std::vector<IniEntry> ReadIniEntries(const std::string& path, std::string_view section) {
  IniFile ini;
  if (!LoadIniFile(path, &ini)) return {};
  return ini.Section(section);
}

bool UpdateIniFile(const std::string& path, const std::function<bool(IniFile&)>& edit) {
  if (path.empty()) return false;
  std::lock_guard guard(WriterMutex(path));
  FolderLock folder_lock(path);
  std::string bytes;
  int error = ReadAll(path, &bytes);
  if (error != 0 && error != ENOENT) return false;
  IniFile ini = IniFile::FromBytes(bytes);
  if (!edit(ini)) return false;
  if (!ini.changed()) return true;
  return ReplaceFile(path, ini.ToBytes());
}

bool WriteIniValue(const std::string& path, std::string_view section, std::string_view key,
                   std::optional<std::string_view> value) {
  return UpdateIniFile(path, [&](IniFile& ini) { return ini.Set(section, key, value); });
}

}  // namespace platform
