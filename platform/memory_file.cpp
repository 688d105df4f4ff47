/*
 * Backs a MemoryFile with a memfd, opened by path through its /proc/self/fd entry.
 */
#include "platform/memory_file.h"

#include <sys/mman.h>
#include <sys/resource.h>

namespace platform {

MemoryFile::MemoryFile(bool make) : fd_(make ? ::memfd_create("torvane", MFD_CLOEXEC) : -1) {
  if (ok()) path_ = "/proc/self/fd/" + std::to_string(fd_.get());
}

bool OpenFilesAllow(long files) {
  rlimit limit{};
  // A limit that cannot be read counts as too low.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= static_cast<rlim_t>(files);
}

}  // namespace platform
