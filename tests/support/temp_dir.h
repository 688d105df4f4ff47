// A temporary folder under /tmp, removed with everything in it when the object goes.
#pragma once

#include "platform/utf8_path.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace test {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "torvane");
  // In base instead of the system's temporary folder.
  TempDir(std::string_view prefix, const std::filesystem::path& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of name (UTF-8) in the folder, as UTF-8.
  std::string operator/(std::string_view name) const {
    return platform::Utf8FromPath(path_ / platform::PathFromUtf8(name));
  }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

}  // namespace test
