// A data folder on a disk that fills up, on both systems: a small tmpfs of its own (tests/support/small_disk.sh mounts
// it and TORVANE_SMALL_DISK names it), filled through the file seam, so that each write fails with the system's own
// "disk full" error.
#pragma once

#include "platform/file_io.h"
#include "tests/support/environment.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace torvane {

// tmpfs hands out its space a memory page at a time.
constexpr std::uint64_t kPage = 4096;

// The small disk: a data folder on it, and a filler file that takes the room left.
class SmallDisk {
 public:
  SmallDisk() {
    const std::optional<std::string> root = test::Environment("TORVANE_SMALL_DISK");
    if (!root || !platform::PathExists(*root + "/.small-disk")) return;
    folder_ = *root + "/data";
    filler_ = *root + "/filler";
    Clear();
    std::filesystem::create_directories(folder_);
  }
  ~SmallDisk() { Clear(); }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool ready() const { return !folder_.empty(); }
  static const char* why() { return "no small disk mounted (tests/support/small_disk.sh needs root)"; }
  const std::string& folder() const { return folder_; }
  const std::string& filler() const { return filler_; }

  // Fills the disk to its last byte: the error of the write that no longer fit, 0 when even 64 MB fit.
  int Fill() {
    platform::File file;
    if (const int error = file.Open(filler_, platform::kOpenWrite | platform::kOpenCreate | platform::kOpenTruncate)) {
      return error;
    }
    const std::string block(1 << 16, 'x');
    for (int i = 0; i < 1024; ++i) {
      if (const int error = file.WriteAll(block)) return error;
    }
    return 0;
  }
  // Gives the disk back about bytes of room.
  int LeaveRoom(std::uint64_t bytes) {
    platform::File file;
    platform::FileInfo info;
    if (const int error = file.Open(filler_, platform::kOpenWrite)) return error;
    if (const int error = file.Info(&info)) return error;
    return file.Truncate(info.size > bytes ? info.size - bytes : 0);
  }
  int Free() const { return platform::RemoveFile(filler_); }

 private:
  void Clear() {
    std::error_code ignored;
    std::filesystem::remove(filler_, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string folder_;
  std::string filler_;
};

}  // namespace torvane
