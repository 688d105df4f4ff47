// The addresses that workers are sending at this moment, of every job, found without a walk over them: a claim under
// the engine lock looks its address and its message file name up instead of comparing them with every message in
// hand, which with many workers was most of the time the lock was held.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torvane {

// An address that a worker is sending at this moment.
struct InFlightEntry {
  int sequence = 0;
  int job_no = 0;
  std::string address;
  // The name its body files take in the mail folder (with ".eml"): addresses differing only in characters a file name
  // cannot hold share one. Empty when the worker keeps the bodies in memory.
  std::string message_file;
};

// What a claim of an address finds among the job's messages in hand: the address itself, or another address whose
// message file has the same name (compared ignoring ASCII case, as the file system here may).
enum class InFlightMatch { kNone, kAddress, kMessageFile };

class InFlightSet {
 public:
  InFlightSet() = default;
  InFlightSet(const InFlightSet&) = delete;
  InFlightSet& operator=(const InFlightSet&) = delete;

  InFlightMatch Find(int job_no, std::string_view address, std::string_view message_file) const;
  // A sequence number held by no entry; message_file empty when the bodies are kept in memory.
  void Add(int sequence, int job_no, std::string_view address, std::string_view message_file);
  // Nothing for a sequence number held by no entry.
  void Remove(int sequence);
  // Whether a worker has a message of the job in hand.
  bool Holds(int job_no) const;
  bool empty() const { return entries_.empty(); }

 private:
  // A job's address or file name; looked up by a view of the text, held as a copy.
  struct KeyView {
    int job_no;
    std::string_view text;
  };
  struct Key {
    int job_no;
    std::string text;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& key) const;
    std::size_t operator()(const Key& key) const { return (*this)(KeyView{key.job_no, key.text}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static KeyView View(const KeyView& key) { return key; }
    static KeyView View(const Key& key) { return {key.job_no, key.text}; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return Equal(View(a), View(b));
    }
    static bool Equal(const KeyView& a, const KeyView& b);
  };
  using Index = std::unordered_map<Key, int, KeyHash, KeyEqual>;  // key -> entries holding it
  using Entries = std::unordered_map<int, InFlightEntry>;           // by sequence

  void Count(Index& index, const KeyView& key, int change);

  Entries entries_;
  Index addresses_, files_;
  std::unordered_map<int, int> per_job_;
  // The nodes of entries and keys let go of, taken again by the next ones: a claim then takes nothing from the heap,
  // which every worker shares. Never more than were held at once.
  std::vector<Entries::node_type> spare_entries_;
  std::vector<Index::node_type> spare_keys_;
};

}  // namespace torvane
