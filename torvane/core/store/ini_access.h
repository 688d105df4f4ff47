// Reading and writing the program's ini files: data files, reports, the settings file, the product and language
// files. An empty file name means the settings file. Section and key names match without regard to case.
#pragma once

#include "platform/ini.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// The settings file: the program's base name with ".ini" in the data folder.
std::string SettingsFilePath();

// The value as a signed decimal integer: the digits at its start, a leading "-" allowed, 0 when it does not start
// with a number, saturated at the int range. default_value when the file, section or key is missing or the value is
// empty.
int ReadIniInt(std::string_view section, std::string_view key, int default_value, std::string_view file = {});

// The whole value, without surrounding blanks and one pair of enclosing quotes; default_value when the file, section
// or key is missing.
std::string ReadIniString(std::string_view default_value, std::string_view section, std::string_view key,
                          std::string_view file = {});

// Nonzero on success, 0 on failure.
int WriteIniInt(std::string_view section, std::string_view key, long value, std::string_view file = {});
// Writes the text; nullopt (or nullptr) deletes the key. Nonzero on success, 0 on failure.
int WriteIniString(std::string_view section, std::string_view key, std::optional<std::string_view> value,
                   std::string_view file = {});
inline int WriteIniString(std::string_view section, std::string_view key, std::nullptr_t, std::string_view file = {}) {
  return WriteIniString(section, key, std::optional<std::string_view>(), file);
}

// Deletes every key of the section; its header line stays.
void ClearIniSection(std::string_view section, std::string_view file = {});

// The section's keys and values in file order, both trimmed (values keep their quotes); either list may be null.
// Each given list is cleared first. Returns the number of keys.
int ReadIniSection(std::vector<std::string>* keys, std::string_view file, std::string_view section,
                   std::vector<std::string>* values);

// The rules of the two readers above, for a value already looked up (nullopt when missing).
int IniValueInt(std::optional<std::string_view> value, int default_value);
std::string IniValueString(std::optional<std::string_view> value, std::string_view default_value);
// IniValueString as a view of value or default_value, for a caller that copies it into a string it keeps.
std::string_view IniValueText(std::optional<std::string_view> value, std::string_view default_value);

// One file read once, answering as the functions above do: for loaders that read many keys of one file.
class IniReader {
 public:
  explicit IniReader(std::string_view file);
  bool exists() const { return exists_; }
  int Int(std::string_view section, std::string_view key, int default_value) const;
  std::string String(std::string_view section, std::string_view key, std::string_view default_value) const;
  int Section(std::vector<std::string>* keys, std::string_view section, std::vector<std::string>* values) const;

 private:
  platform::IniFile ini_;
  bool exists_ = false;
};

// Writes collected and then stored in one replace of the file, with the same result as the single writes in the
// same order: for savers that write many keys of one file.
class IniWriter {
 public:
  explicit IniWriter(std::string_view file);
  void Int(std::string_view section, std::string_view key, long value);
  void String(std::string_view section, std::string_view key, std::optional<std::string_view> value);
  void ClearSection(std::string_view section);
  // Nonzero when every write succeeded; the writes that can be made are stored either way.
  int Commit();

 private:
  struct Edit {
    std::string section;
    std::string key;
    std::optional<std::string> value;
    bool clear_section = false;
  };
  std::string path_;
  std::vector<Edit> edits_;
};

}  // namespace torvane
