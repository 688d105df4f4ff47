// The shape shared by the library's three handle tables: records held by value in creation order, handles from 1
// that are never reused while the library is loaded, one lock, and the run flag the table's socket loops read.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace velnor {

// A run flag is a caller's int: the loops that get one stop early when it reads 0. Null means "always run".
inline bool IsRunning(int* flag) {
  return flag == nullptr || std::atomic_ref<int>(*flag).load(std::memory_order_relaxed) != 0;
}

inline void StopRunning(int* flag) {
  if (flag) std::atomic_ref<int>(*flag).store(0, std::memory_order_relaxed);
}

template <class Record>
struct HandleTable {
  int default_run_flag = 1;
  std::atomic<int*> registered_run_flag{nullptr};
  int next_handle = 1;
  std::vector<Record> records;
  std::mutex lock;

  // The registered flag when there is one, else the default flag (which always reads 1).
  int* RunFlag() {
    int* registered = registered_run_flag.load();
    return registered ? registered : &default_run_flag;
  }

  // The following need the lock held.

  // Appends a record under the next handle and returns that handle.
  int Append(Record record) {
    record.id = next_handle++;
    records.push_back(std::move(record));
    return records.back().id;
  }

  // Position of the record with this handle, or -1. Handles grow in creation order, so the records are sorted by them.
  int Position(int handle) const {
    auto it = std::lower_bound(records.begin(), records.end(), handle,
                               [](const Record& r, int wanted) { return r.id < wanted; });
    return it == records.end() || it->id != handle ? -1 : static_cast<int>(it - records.begin());
  }

  Record* At(int position) {
    return position < 0 || position >= static_cast<int>(records.size()) ? nullptr : &records[position];
  }

  void Erase(int position) {
    if (At(position)) records.erase(records.begin() + position);
  }
};

}  // namespace velnor
