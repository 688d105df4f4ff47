// Large blocks of memory taken from the system and given back to it when they go, so that memory a long-lived
// structure lets go of leaves the process at once (the C library's heap would keep it, and a block freed on another
// thread than the one that took it stays in that thread's heap).
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace platform {

// size bytes, not yet touched, or null when the system refuses. A multiple of 2 MiB is taken in huge pages where the
// system allows: each page first touched costs a fault, and one fault then brings 2 MiB instead of 4 KiB.
void* MapPages(std::size_t size);
void UnmapPages(void* pages, std::size_t size);

// Gives the heap's free memory back to the system where the C library allows it. The heap keeps what large passes
// (a report built or written, a long list filled) left free, and lets a later peak stack on top of it.
void ReturnFreeHeap();

class MemoryPages {
 public:
  MemoryPages() = default;
  // size bytes as MapPages takes them; empty when the system refuses.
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

// For strings and vectors that grow large: their blocks of 2 MiB and more are taken in whole huge pages, the smaller
// ones from the heap.
template <class T>
struct PagesAllocator {
  using value_type = T;
  static constexpr std::size_t kPagesFrom = std::size_t{2} << 20;

  PagesAllocator() = default;
  template <class U>
  PagesAllocator(const PagesAllocator<U>&) {}

  static std::size_t Rounded(std::size_t bytes) { return (bytes + kPagesFrom - 1) / kPagesFrom * kPagesFrom; }
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kPagesFrom) return static_cast<T*>(::operator new(bytes));
    void* pages = MapPages(Rounded(bytes));
    if (!pages) throw std::bad_alloc();
    return static_cast<T*>(pages);
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kPagesFrom) {
      ::operator delete(p);
    } else {
      UnmapPages(p, Rounded(bytes));
    }
  }
  template <class U>
  bool operator==(const PagesAllocator<U>&) const {
    return true;
  }
};

}  // namespace platform
