#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>

namespace test {

TempDir::TempDir(std::string_view prefix) {
  std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

}  // namespace test
