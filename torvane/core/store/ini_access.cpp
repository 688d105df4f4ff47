/*
 * Puts typed reads and writes on top of the platform's ini functions, with an empty file name
 * standing for the settings file. The free functions open the file on each call, while IniReader
 * loads it once and IniWriter queues edits until Commit. Both ways of reading convert values
 * through IniValueInt and IniValueString, and both section readers through FillSection, so their
 * results follow the same rules.
 */
#include "torvane/core/store/ini_access.h"

#include "platform/ini.h"
#include "torvane/core/program/paths.h"

#include <algorithm>
#include <climits>

namespace torvane {
namespace {

std::string FileOrSettings(std::string_view file) { return file.empty() ? SettingsFilePath() : std::string(file); }

int FillSection(std::vector<platform::IniEntry> entries, std::vector<std::string>* keys,
                std::vector<std::string>* values) {
  if (keys) keys->clear();
  if (values) values->clear();
  for (auto& entry : entries) {
    if (keys) keys->push_back(std::move(entry.key));
    if (values) values->push_back(std::move(entry.value));
  }
  // The loop moves strings out of the entries but leaves the vector's length alone, so the size is
  // still the number of keys.
  return static_cast<int>(entries.size());
}

}  // namespace

int IniValueInt(std::optional<std::string_view> value, int default_value) {
  // An empty value counts as missing here, unlike in IniValueText, which returns an empty value as
  // it is.
  if (!value || value->empty()) return default_value;
  std::string_view text = *value;
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Capping at INT_MAX + 1 on each digit keeps the next multiplication far inside long long,
    // however long the text is. The extra 1 lets "-2147483648" come out exactly, while
    // "99999999999" stops at 2147483648 and is clamped to 2147483647 below.
    number = std::min<long long>(number * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) number = -number;
  return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

std::string IniValueString(std::optional<std::string_view> value, std::string_view default_value) {
  return std::string(IniValueText(value, default_value));
}

std::string_view IniValueText(std::optional<std::string_view> value, std::string_view default_value) {
  return value ? *value : default_value;
}

std::string SettingsFilePath() { return DataPath(".ini"); }

int ReadIniInt(std::string_view section, std::string_view key, int default_value, std::string_view file) {
  return IniValueInt(platform::ReadIniValue(FileOrSettings(file), section, key), default_value);
}

std::string ReadIniString(std::string_view default_value, std::string_view section, std::string_view key,
                          std::string_view file) {
  return IniValueString(platform::ReadIniValue(FileOrSettings(file), section, key), default_value);
}

int WriteIniInt(std::string_view section, std::string_view key, long value, std::string_view file) {
  return WriteIniString(section, key, std::to_string(value), file);
}

int WriteIniString(std::string_view section, std::string_view key, std::optional<std::string_view> value,
                   std::string_view file) {
  return platform::WriteIniValue(FileOrSettings(file), section, key, value) ? 1 : 0;
}

void ClearIniSection(std::string_view section, std::string_view file) {
  platform::UpdateIniFile(FileOrSettings(file), [section](platform::IniFile& ini) {
    ini.ClearSection(section);
    return true;
  });
}

int ReadIniSection(std::vector<std::string>* keys, std::string_view file, std::string_view section,
                   std::vector<std::string>* values) {
  return FillSection(platform::ReadIniEntries(FileOrSettings(file), section), keys, values);
}

// The load fills ini_ while exists_ is being initialized, so ini_ must stay declared before
// exists_ in the class; otherwise it would be constructed after the load had written to it.
IniReader::IniReader(std::string_view file) : exists_(platform::LoadIniFile(FileOrSettings(file), &ini_)) {}

int IniReader::Int(std::string_view section, std::string_view key, int default_value) const {
  return IniValueInt(ini_.Get(section, key), default_value);
}

std::string IniReader::String(std::string_view section, std::string_view key, std::string_view default_value) const {
  return IniValueString(ini_.Get(section, key), default_value);
}

int IniReader::Section(std::vector<std::string>* keys, std::string_view section,
                       std::vector<std::string>* values) const {
  return FillSection(ini_.Section(section), keys, values);
}

IniWriter::IniWriter(std::string_view file) : path_(FileOrSettings(file)) {}

void IniWriter::Int(std::string_view section, std::string_view key, long value) {
  String(section, key, std::to_string(value));
}

void IniWriter::String(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  // The edit owns copies because the caller's views may be gone by the time Commit runs.
  edits_.push_back({std::string(section), std::string(key),
                    value ? std::optional<std::string>(*value) : std::nullopt, false});
}

void IniWriter::ClearSection(std::string_view section) { edits_.push_back({std::string(section), {}, std::nullopt, true});
}

int IniWriter::Commit() {
  bool all = true;
  bool stored = platform::UpdateIniFile(path_, [&](platform::IniFile& ini) {
    // Edits are replayed in the order they were queued, so a section can be cleared first and then
    // filled again within one commit.
    for (const Edit& edit : edits_) {
      if (edit.clear_section) {
        ini.ClearSection(edit.section);
      } else if (!ini.Set(edit.section, edit.key, edit.value)) {
        all = false;
      }
    }
    return true;
  });
  // The queue is emptied after a failure too, so a retry has to queue its writes again.
  edits_.clear();
  return stored && all ? 1 : 0;
}

}  // namespace torvane
