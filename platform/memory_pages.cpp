/*
 * Ties one block from MapPages to an object's lifetime; a refused request leaves size 0.
 */
#include "platform/memory_pages.h"

namespace platform {

MemoryPages::MemoryPages(std::size_t size) : data_(static_cast<char*>(MapPages(size))) {
  if (data_) size_ = size;
}

MemoryPages::~MemoryPages() {
  if (data_) UnmapPages(data_, size_);
}

}  // namespace platform
