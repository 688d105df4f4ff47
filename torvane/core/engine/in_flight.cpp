/*
 * Keeps the messages in hand by sequence number, with counted indexes of their addresses and file
 * names and a count per job. Add and Remove change all of them together, so Find and Holds need
 * only hash lookups. Nothing here locks; the caller must keep calls from overlapping.
 */
#include "torvane/core/engine/in_flight.h"

#include "platform/text.h"

#include <utility>

namespace torvane {

std::size_t InFlightSet::KeyHash::operator()(const KeyView& key) const {
  // FNV-1a over the lowered bytes, then the job number.
  std::size_t hash = 14695981039346656037ull;
  for (const char c : key.text) {
    hash = (hash ^ static_cast<unsigned char>(platform::AsciiLower(c))) * 1099511628211ull;
  }
  return (hash ^ static_cast<unsigned>(key.job_no)) * 1099511628211ull;
}

bool InFlightSet::KeyEqual::Equal(const KeyView& a, const KeyView& b) {
  return a.job_no == b.job_no && platform::EqualsNoCase(a.text, b.text);
}

void InFlightSet::Count(Index& index, const KeyView& key, int change) {
  const auto it = index.find(key);
  if (it != index.end()) {
    // Two entries sharing a file name count 2; the first removal leaves 1 and the key still found,
    // the second takes it out.
    if ((it->second += change) <= 0) spare_keys_.push_back(index.extract(it));
    return;
  }
  if (change <= 0) return;
  if (spare_keys_.empty()) {
    index.emplace(Key{key.job_no, std::string(key.text)}, change);
    return;
  }
  // A key can be changed only while its node is outside the map. The old count is overwritten too.
  Index::node_type node = std::move(spare_keys_.back());
  spare_keys_.pop_back();
  node.key().job_no = key.job_no;
  node.key().text.assign(key.text);
  node.mapped() = change;
  index.insert(std::move(node));
}

InFlightMatch InFlightSet::Find(int job_no, std::string_view address, std::string_view message_file) const {
  // The address is looked up first, so it wins when both match.
  if (addresses_.contains(KeyView{job_no, address})) return InFlightMatch::kAddress;
  if (!message_file.empty() && files_.contains(KeyView{job_no, message_file})) return InFlightMatch::kMessageFile;
  return InFlightMatch::kNone;
}

void InFlightSet::Add(int sequence, int job_no, std::string_view address, std::string_view message_file) {
  // A second Add under one number would raise the counts twice for a single Remove.
  if (entries_.contains(sequence)) return;
  Entries::iterator it;
  if (spare_entries_.empty()) {
    InFlightEntry entry{sequence, job_no, std::string(address), std::string(message_file)};
    it = entries_.emplace(sequence, std::move(entry)).first;
  } else {
    Entries::node_type node = std::move(spare_entries_.back());
    spare_entries_.pop_back();
    node.key() = sequence;
    InFlightEntry& entry = node.mapped();
    entry.sequence = sequence;
    entry.job_no = job_no;
    entry.address.assign(address);
    entry.message_file.assign(message_file);
    it = entries_.insert(std::move(node)).position;
  }
  // The views below point into the stored entry, which does not move when the map grows.
  const InFlightEntry& held = it->second;
  Count(addresses_, KeyView{held.job_no, held.address}, 1);
  if (!held.message_file.empty()) Count(files_, KeyView{held.job_no, held.message_file}, 1);
  ++per_job_[held.job_no];
}

void InFlightSet::Remove(int sequence) {
  const auto it = entries_.find(sequence);
  if (it == entries_.end()) return;
  const InFlightEntry& held = it->second;
  Count(addresses_, KeyView{held.job_no, held.address}, -1);
  if (!held.message_file.empty()) Count(files_, KeyView{held.job_no, held.message_file}, -1);
  // Erased at 0, since Holds asks only whether the job has an element.
  if (--per_job_[held.job_no] <= 0) per_job_.erase(held.job_no);
  spare_entries_.push_back(entries_.extract(it));
}

bool InFlightSet::Holds(int job_no) const { return per_job_.contains(job_no); }

}  // namespace torvane
