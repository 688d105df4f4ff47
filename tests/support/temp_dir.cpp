#include "tests/support/temp_dir.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace test {
namespace {

// Removes the folder and what it holds as far as it can, each entry tried once: libstdc++'s remove_all for Windows
// tries again for ever on an entry it cannot remove, which under Wine a FIFO or a file still open is.
void RemoveTree(const std::filesystem::path& folder) {
  std::vector<std::filesystem::directory_entry> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(*it);
  }
  for (const std::filesystem::directory_entry& entry : entries) {
    std::error_code ignored;
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) RemoveTree(entry.path());
    std::filesystem::remove(entry.path(), ignored);
  }
  std::filesystem::remove(folder, error);
}

}  // namespace

TempDir::~TempDir() { RemoveTree(path_); }

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace test
