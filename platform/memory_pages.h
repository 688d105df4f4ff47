// Large blocks of memory taken from the system and given back to it when they go, so that memory a long-lived
// structure lets go of leaves the process at once (the C library's heap would keep it, and a block freed on another
// thread than the one that took it stays in that thread's heap).
#pragma once

#include <cstddef>
#include <utility>

namespace platform {

class MemoryPages {
 public:
  MemoryPages() = default;
  // size bytes, not yet touched; empty when the system refuses. A multiple of 2 MiB is taken in huge pages where the
  // system allows: each page first touched costs a fault, and one fault then brings 2 MiB instead of 4 KiB.
  explicit MemoryPages(std::size_t size);
  ~MemoryPages();
  MemoryPages(MemoryPages&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  MemoryPages& operator=(MemoryPages&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  MemoryPages(const MemoryPages&) = delete;
  MemoryPages& operator=(const MemoryPages&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
