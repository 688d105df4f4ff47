/*
 * Holds a memfd for the object's lifetime and checks the process's descriptor limit.
 */
#include "platform/memory_file.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

MemoryFile::MemoryFile(bool make) : handle_(make ? ::memfd_create("torvane", MFD_CLOEXEC) : -1) {
  // "self" is whichever process opens the path, so another program given it does not reach this
  // file.
  if (ok()) path_ = "/proc/self/fd/" + std::to_string(handle_);
}

MemoryFile::~MemoryFile() {
  if (ok()) ::close(static_cast<int>(handle_));
}

bool OpenFilesAllow(long files) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= static_cast<rlim_t>(files);
}

}  // namespace platform
