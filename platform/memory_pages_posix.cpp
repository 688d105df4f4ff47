/*
 * Maps private anonymous memory straight from the kernel, and trims a mapping whose size is a
 * multiple of 2 MiB so that it starts on a huge page boundary.
 */
#include "platform/memory_pages.h"

#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>

namespace platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* MapPages(std::size_t size) {
  // The mapping is made larger by one huge page and cut down to an aligned part.
  const bool huge = size % kHugePage == 0;
  const std::size_t mapped = huge ? size + kHugePage : size;
  void* pages = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  char* start = static_cast<char*>(pages);
  if (!huge) return start;
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  // A start at 3 MiB has remainder 1 MiB and moves up 1 MiB to 4 MiB; the outer remainder keeps an
  // aligned start where it is.
  char* aligned = start + ((kHugePage - address % kHugePage) % kHugePage);
  if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
  char* end = aligned + size;
  // Head and tail must go now: UnmapPages later gets only the aligned part and its size.
  if (end < start + mapped) ::munmap(end, static_cast<std::size_t>(start + mapped - end));
  ::madvise(aligned, size, MADV_HUGEPAGE);
  return aligned;
}

void UnmapPages(void* pages, std::size_t size) { ::munmap(pages, size); }

void ReturnFreeHeap() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

}  // namespace platform
