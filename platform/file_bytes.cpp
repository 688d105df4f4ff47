#include "platform/file_bytes.h"

#include "platform/process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

namespace platform {
namespace {

FileStamp StampOf(const FileInfo& info) { return {true, info.volume, info.id, info.size, info.write_time_ns}; }

// A name beside path that no other writer picks, for a file that becomes path once complete.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(ProcessNumber()) + "." + std::to_string(counter++) + ".tmp";
}

// Opens a new temporary file beside path; 0 or the error.
int OpenTemporary(const std::string& path, File* file, std::string* temp) {
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    *temp = TemporaryName(path);
    error = file->Open(*temp, kOpenWrite | kOpenCreate | kOpenExclusive);
  }
  return error;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 || path[slash - 1] == ':' ? path.substr(0, slash + 1) : path.substr(0, slash);
}

FileStamp StampFile(const std::string& path) {
  FileInfo info;
  if (PathInfo(path, &info) != 0) return {};
  return StampOf(info);
}

int ReadFilePieces(const std::string& path,
                   const std::function<void(std::string_view piece, std::uint64_t file_size)>& take,
                   FileStamp* stamp) {
  constexpr size_t kPiece = size_t{1} << 20;
  File file;
  if (int error = file.Open(path, kOpenRead); error != 0) return error;
  FileInfo info;
  if (int error = stamp ? file.Info(&info) : file.BasicInfo(&info); error != 0) return error;
  if (info.is_folder) return EISDIR;
  // A small file takes one read, and one more that finds its end.
  const size_t size = static_cast<size_t>(std::min<std::uint64_t>(kPiece, info.size + 1));
  const auto piece = std::make_unique_for_overwrite<char[]>(size);
  std::uint64_t have = 0;
  for (;;) {
    const std::int64_t n = file.Read(piece.get(), size);
    if (n < 0) return errno;
    if (n == 0) break;
    have += static_cast<std::uint64_t>(n);
    take(std::string_view(piece.get(), static_cast<size_t>(n)), info.size);
  }
  if (stamp) {
    *stamp = StampOf(info);
    stamp->size = have;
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

FileReplacement::FileReplacement(const std::string& path, bool flush) : path_(path), flush_(flush) {
  failed_ = OpenTemporary(path, &file_, &temp_) != 0;
}

FileReplacement::~FileReplacement() {
  if (file_.valid()) {
    file_.Close();
    RemoveFile(temp_);
  }
}

bool FileReplacement::Write(std::string_view bytes) {
  if (!failed_ && file_.WriteAll(bytes) != 0) failed_ = true;
  return !failed_;
}

bool FileReplacement::Commit(FileStamp* stamp) {
  if (failed_) return false;
  if (flush_) KeepPermissions(temp_, path_);
  FileInfo written;
  bool ok = !stamp || file_.Info(&written) == 0;
  // On the disk before it takes the name: renamed first, a power cut could leave the name to a file not yet written.
  ok = ok && (!flush_ || file_.Sync() == 0);
  ok = file_.Close() == 0 && ok;
  if (ok) ok = ReplaceWith(temp_, path_) == 0;
  if (!ok) {
    const int error = errno;
    RemoveFile(temp_);
    errno = error;
    failed_ = true;
    return false;
  }
  // Until the rename is on the disk a power cut finds the old file, which is whole too; the new one is in place either
  // way, so a failure here changes nothing of the outcome.
  if (flush_) SyncFolder(FolderOf(path_));
  if (stamp) *stamp = StampOf(written);
  return true;
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes, FileStamp* stamp) {
  FileReplacement replacement(path);
  replacement.Write(bytes);
  return replacement.Commit(stamp);
}

int CreateFileBytes(const std::string& path, std::string_view bytes) {
  File file;
  std::string temp;
  int error = OpenTemporary(path, &file, &temp);
  if (error != 0) return error;
  error = file.WriteAll(bytes);
  if (const int closed = file.Close(); error == 0) error = closed;
  if (error == 0) error = MoveToNew(temp, path);
  if (error != 0) RemoveFile(temp);
  errno = error;
  return error;
}

}  // namespace platform
