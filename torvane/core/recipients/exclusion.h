// The rules that keep an address from being sent to by a job, in the order they are tried: an invalid address, a
// missing job, the global exclude list (domains, then addresses), the job's unsubscribe mailbox, the job's exclude
// files.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace torvane {

// The rules of one job, read once: for checking a whole list without reading the same files for every address.
class ExclusionRules {
 public:
  explicit ExclusionRules(int job_no);
  // 1 with the reason when the address must not be sent to, else 0 (the reason is then empty).
  int Check(std::string_view address, std::string* reason) const;

 private:
  bool job_exists_ = false;
  std::unordered_set<std::string> domains_;       // folded names of the global domain entries
  std::unordered_set<std::string> addresses_;     // folded names of the global address entries
  std::unordered_set<std::string> unsubscribed_;  // folded keys of the unsubscribe mailbox's [Unsubscribe]
  std::vector<std::pair<std::string, std::string>> exclude_files_;  // path, whole text
};

}  // namespace torvane
