/*
 * Makes the folder with the temp-dir helper under /tmp, opens its mode to 0755, and passes shell
 * commands straight to Shell.
 */
#include "tests/velnor/unix_peer.h"

#include "tests/support/process.h"

#include <stdexcept>
#include <sys/stat.h>

namespace test {

UnixFolder::UnixFolder(std::string_view prefix) : folder_(prefix, "/tmp") {
  if (chmod(folder_.path().c_str(), 0755) != 0) throw std::runtime_error("chmod failed");
}

UnixFolder::~UnixFolder() = default;

int RunUnixShell(const std::string& command) { return Shell(command); }

}  // namespace test
