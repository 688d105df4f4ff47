#include "platform/file_bytes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

FileStamp StampOf(const struct stat& st) {
  return {true, st.st_dev, st.st_ino, st.st_size,
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

}  // namespace

void FileDescriptor::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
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

FileStamp StampFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return StampOf(st);
}

int ReadFilePieces(const std::string& path,
                   const std::function<void(std::string_view piece, std::uint64_t file_size)>& take,
                   FileStamp* stamp) {
  constexpr size_t kPiece = size_t{1} << 20;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // A small file takes one read, and one more that finds its end.
  const size_t size = std::min(kPiece, static_cast<size_t>(st.st_size) + 1);
  const auto piece = std::make_unique_for_overwrite<char[]>(size);
  std::uint64_t have = 0;
  for (;;) {
    ssize_t n = ::read(fd.get(), piece.get(), size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    have += static_cast<std::uint64_t>(n);
    take(std::string_view(piece.get(), static_cast<size_t>(n)), static_cast<std::uint64_t>(st.st_size));
  }
  if (stamp) {
    *stamp = StampOf(st);
    stamp->size = static_cast<off_t>(have);
  }
  return 0;
}

int ReadFileBytes(const std::string& path, std::string* out, FileStamp* stamp) {
  out->clear();
  return ReadFilePieces(
      path,
      [out](std::string_view piece, std::uint64_t file_size) {
        if (out->empty()) out->reserve(static_cast<size_t>(file_size));
        out->append(piece);
      },
      stamp);
}

FileReplacement::FileReplacement(const std::string& path) : path_(path) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 100 && fd_.get() < 0; ++attempt) {
    temp_ = folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    fd_.reset(::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd_.get() < 0 && errno != EEXIST) break;
  }
  failed_ = fd_.get() < 0;
}

FileReplacement::~FileReplacement() {
  if (fd_.get() >= 0) {
    fd_.reset();
    ::unlink(temp_.c_str());
  }
}

bool FileReplacement::Write(std::string_view bytes) {
  if (!failed_ && !WriteAll(fd_.get(), bytes)) failed_ = true;
  return !failed_;
}

bool FileReplacement::Commit(FileStamp* stamp) {
  if (failed_) return false;
  struct stat old {};
  if (::stat(path_.c_str(), &old) == 0) ::fchmod(fd_.get(), old.st_mode & 07777);
  struct stat written {};
  bool ok = !stamp || ::fstat(fd_.get(), &written) == 0;
  ok = ::close(fd_.release()) == 0 && ok;
  if (ok) ok = ::rename(temp_.c_str(), path_.c_str()) == 0;
  if (!ok) {
    ::unlink(temp_.c_str());
    failed_ = true;
    return false;
  }
  if (stamp) *stamp = StampOf(written);
  return true;
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes, FileStamp* stamp) {
  FileReplacement replacement(path);
  replacement.Write(bytes);
  return replacement.Commit(stamp);
}

}  // namespace platform
