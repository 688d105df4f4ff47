// std::filesystem paths from and to UTF-8, the form every path takes in this program. A path made from a narrow
// string reads it in the system's narrow encoding, which on Windows is not UTF-8 (the MinGW runtime takes each byte as
// a character there, whatever the process's code page), so a path is made and read back through these.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace platform
