// Temporary wrappers for handles that no permanent object owns (a window, DC, menu or GDI object met in a message).
// One pool per thread and type; the message loop frees them when idle, so a temporary must not be kept across
// messages.
#pragma once

#include <memory>
#include <unordered_map>

namespace ui::detail {

template <class T>
class TempPool {
 public:
  static TempPool& Current() {
    thread_local TempPool pool;
    return pool;
  }
  ~TempPool() { Clear(); }

  // The wrapper of handle, made by make() on first use.
  template <class Make>
  T* Get(const void* handle, Make make) {
    std::unique_ptr<T>& slot = objects_[handle];
    if (!slot) slot = make();
    return slot.get();
  }
  void Clear() {
    for (auto& [handle, object] : objects_) Forget(*object);
    objects_.clear();
  }

 private:
  // A temporary never destroys the handle it wraps.
  template <class U>
  static void Forget(U& object) {
    object.Detach();
  }
  std::unordered_map<const void*, std::unique_ptr<T>> objects_;
};

}  // namespace ui::detail
