// The store index's global lists: addresses and domains excluded from every job ([GlobalExclude], key = the address
// or domain, value = a memo) and the global merge fields ([GlobalFields], key = name, value = text).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

enum ExcludeKind : int { kExcludeAddresses = 0, kExcludeDomains = 1, kExcludeAll = 2 };

// A key without "@", or with nothing before its last "@", names a domain; any other key an address.
bool IsDomainExclude(std::string_view key);

// 1 when the entry was written; 0 for an empty key or one that cannot be stored (e.g. holding "=").
int AddGlobalExclude(std::string_view key, std::string_view memo);
struct GlobalExcludeEntry {
  std::string key;
  std::string memo;
};
// The entries of a typed text: separated by ";" or line breaks, each "key" or "key:memo" (memo "-" when missing),
// both parts trimmed, empty entries dropped.
std::vector<GlobalExcludeEntry> SplitGlobalExcludeText(std::string_view text);
// The entries of SplitGlobalExcludeText written in one go. Returns the number of entries written; -1, writing none,
// when the file cannot be written.
int ImportGlobalExclude(std::string_view text);
// The entries of the kind in file order (kExcludeAll, or any other value: all); returns their number.
int ReadGlobalExclude(std::vector<std::string>& keys, std::vector<std::string>& memos, int kind);
bool RemoveGlobalExclude(std::string_view key);

// The fields in file order; returns their number.
int ReadGlobalFields(std::vector<std::string>& values, std::vector<std::string>& names);
// 1 when the field was written; 0 for an empty name or one that cannot be stored.
int SetGlobalField(std::string_view name, std::string_view value);
bool RemoveGlobalField(std::string_view name);

}  // namespace torvane
