// The shape shared by the library's three handle tables: records held by value in creation order, handles from 1
// that are never reused while the library is loaded, one lock, and the run flag the table's socket loops read. An
// erased record leaves an empty place rather than moving every later record down under the lock.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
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
  std::mutex lock;

  // The registered flag when there is one, else the default flag (which always reads 1).
  int* RunFlag() {
    int* registered = registered_run_flag.load();
    return registered ? registered : &default_run_flag;
  }

  // The following need the lock held. Positions hold until the next Append.

  // Appends a record under the next handle and returns that handle.
  int Append(Record record) {
    // The erased places go once they outnumber the records: each record moves about once per erase, however many
    // the table holds.
    if (erased_ > 0 && erased_ * 2 >= records_.size()) Compact();
    record.id = next_handle++;
    ids_.push_back(record.id);
    records_.emplace_back(std::move(record));
    return ids_.back();
  }

  // Position of the record with this handle, or -1. Handles grow in creation order, so the records are sorted by them.
  int Position(int handle) const {
    auto it = std::lower_bound(ids_.begin(), ids_.end(), handle);
    if (it == ids_.end() || *it != handle) return -1;
    const auto position = it - ids_.begin();
    return records_[position] ? static_cast<int>(position) : -1;
  }

  Record* At(int position) {
    if (position < 0 || position >= static_cast<int>(records_.size()) || !records_[position]) return nullptr;
    return &*records_[position];
  }

  // Frees the record; its place stays, empty, so that the later records do not move.
  void Erase(int position) { Take(position); }

  // Takes the record out as Erase does, for a caller that frees it once the lock is released; empty when there is
  // none at that position.
  std::optional<Record> Take(int position) {
    if (!At(position)) return std::nullopt;
    std::optional<Record> taken = std::move(records_[position]);
    records_[position].reset();
    ++erased_;
    return taken;
  }

  // The first record, in creation order, for which the predicate holds, or null.
  template <class Predicate>
  Record* FindIf(Predicate predicate) {
    for (std::optional<Record>& record : records_) {
      if (record && predicate(*record)) return &*record;
    }
    return nullptr;
  }

  template <class Predicate>
  void EraseIf(Predicate predicate) {
    for (size_t i = 0; i < records_.size(); ++i) {
      if (records_[i] && predicate(*records_[i])) Erase(static_cast<int>(i));
    }
  }

 private:
  void Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
      if (!records_[i]) continue;
      if (kept != i) {
        records_[kept] = std::move(records_[i]);
        ids_[kept] = ids_[i];
      }
      ++kept;
    }
    records_.resize(kept);
    ids_.resize(kept);
    erased_ = 0;
  }

  // In creation order; a record's handle beside it, kept when the record is erased until its place goes.
  std::vector<std::optional<Record>> records_;
  std::vector<int> ids_;
  size_t erased_ = 0;  // empty places among records_
};

}  // namespace velnor
