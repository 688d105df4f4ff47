// Shared by the reply-reader fuzz targets: a plain model of how the bytes a server sends split into lines.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct ModelLine {
  std::string text;
  bool ended = false;  // false for text at the end of the stream without a line end
};

// CR, LF or CR LF end a line.
inline std::vector<ModelLine> SplitLines(std::string_view bytes) {
  std::vector<ModelLine> lines;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(i)), false});
      break;
    }
    lines.push_back({std::string(bytes.substr(i, end - i)), true});
    i = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2 : end + 1;
  }
  return lines;
}

inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace fuzz
