// What GetFileInfo tells about a file or folder, for display and size estimates.
#pragma once

#include <cstdint>
#include <string>

namespace torvane {

struct FileInfoRecord {
  int tag = 0;  // not filled by GetFileInfo; free for the caller
  std::string path;
  std::uint64_t size = 0;
  int is_folder = 0;
  std::int64_t write_time = 0;  // seconds since the epoch
  std::string label;  // not filled by GetFileInfo; free for the caller
  std::string file_name;
  std::string extension;  // without the dot
  std::string folder;
  std::string size_text;
  std::string time_text;
  bool operator==(const FileInfoRecord&) const = default;
};

}  // namespace torvane
