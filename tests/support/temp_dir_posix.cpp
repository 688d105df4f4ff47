/*
 * Makes a uniquely named folder with mkdtemp and keeps its path for the destructor to remove.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>

namespace test {

TempDir::TempDir(std::string_view prefix) : TempDir(prefix, "/tmp") {}

TempDir::TempDir(std::string_view prefix, const std::filesystem::path& base) {
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern holds the real name only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

}  // namespace test
