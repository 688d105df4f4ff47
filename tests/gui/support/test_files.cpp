// What the tests' files share in both builds; OpenStdioFile is the build's own (test_files_posix.cpp,
// test_files_win32.cpp).
#include "tests/gui/support/test_files.h"

namespace gui_test {

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* file = OpenStdioFile(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool ReadFileBytes(const std::string& path, std::string* bytes) {
  FILE* file = OpenStdioFile(path, "rb");
  if (!file) return false;
  bytes->clear();
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes->append(buffer, got);
  const bool read = !std::ferror(file);
  std::fclose(file);
  return read;
}

}  // namespace gui_test
