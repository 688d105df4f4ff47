/*
 * Keeps two sections of the store index file, the exclusions and the global merge fields. Single
 * edits go through WriteIniString, each as its own update of the file, while the import splits its
 * text first and sets the entries inside one UpdateIniFile call. Nothing is cached here, so a read
 * reflects the file at that moment.
 */
#include "torvane/core/store/global_lists.h"

#include "torvane/core/text/text_format.h"

#include "platform/ini.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/text/address.h"

#include <algorithm>

namespace torvane {
namespace {

constexpr std::string_view kExcludeSection = "GlobalExclude";
constexpr std::string_view kFieldsSection = "GlobalFields";

}  // namespace

bool IsDomainExclude(std::string_view key) {
  size_t at = key.rfind('@');
  return at == std::string_view::npos || at == 0;
}

int AddGlobalExclude(std::string_view key, std::string_view memo) {
  if (key.empty()) return 0;
  return WriteIniString(kExcludeSection, key, memo, StoreIndexPath());
}

std::vector<GlobalExcludeEntry> SplitGlobalExcludeText(std::string_view text) {
  std::vector<std::string> pieces;
  SplitText(ReplaceAll(text, "\r\n", ";"), ";", pieces);
  std::vector<GlobalExcludeEntry> entries;
  for (const std::string& piece : pieces) {
    std::vector<std::string> parts;
    if (SplitText(piece, ":", parts) == 0) continue;
    entries.push_back({parts[0], parts.size() > 1 ? parts[1] : "-"});
  }
  return entries;
}

int ImportGlobalExclude(std::string_view text) {
  const std::vector<GlobalExcludeEntry> entries = SplitGlobalExcludeText(text);
  int written = 0;
  const bool stored = platform::UpdateIniFile(StoreIndexPath(), [&](platform::IniFile& ini) {
    for (const GlobalExcludeEntry& entry : entries) {
      // An entry that Set rejects is only left out of the count, the others are still stored. A
      // key listed twice counts twice.
      if (ini.Set(kExcludeSection, entry.key, entry.memo)) ++written;
    }
    return true;
  });
  return stored ? written : -1;
}

int ReadGlobalExclude(std::vector<std::string>& keys, std::vector<std::string>& memos, int kind) {
  ReadIniSection(&keys, StoreIndexPath(), kExcludeSection, &memos);
  // Runs from the end so that an erase does not shift entries still to be checked. Both vectors
  // lose the same index and stay parallel.
  for (size_t i = keys.size(); i-- > 0;) {
    bool domain = IsDomainExclude(keys[i]);
    if ((kind == kExcludeAddresses && domain) || (kind == kExcludeDomains && !domain)) {
      keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
      memos.erase(memos.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return static_cast<int>(keys.size());
}

bool RemoveGlobalExclude(std::string_view key) {
  // An empty key counts as removed without touching the file.
  return key.empty() || WriteIniString(kExcludeSection, key, nullptr, StoreIndexPath()) != 0;
}

int ReadGlobalFields(std::vector<std::string>& values, std::vector<std::string>& names) {
  return ReadIniSection(&names, StoreIndexPath(), kFieldsSection, &values);
}

int SetGlobalField(std::string_view name, std::string_view value) {
  if (name.empty()) return 0;
  return WriteIniString(kFieldsSection, name, value, StoreIndexPath());
}

bool RemoveGlobalField(std::string_view name) {
  return name.empty() || WriteIniString(kFieldsSection, name, nullptr, StoreIndexPath()) != 0;
}

}  // namespace torvane
