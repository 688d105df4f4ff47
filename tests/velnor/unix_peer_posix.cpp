#include "tests/velnor/unix_peer.h"

#include "tests/support/process.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace test {

UnixFolder::UnixFolder(std::string_view prefix) {
  std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
  if (!mkdtemp(pattern.data()) || chmod(pattern.c_str(), 0755) != 0) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

UnixFolder::~UnixFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

int RunUnixShell(const std::string& command) { return Shell(command); }

}  // namespace test
