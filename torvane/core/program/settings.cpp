/*
 * Reads and writes settings by key in the one settings section; no file is named in these calls,
 * so the ini functions choose it, and each read passes the default for a missing key.
 */
#include "torvane/core/program/settings.h"

#include "torvane/core/store/ini_access.h"

namespace torvane {

int ReadSetting(const IntSetting& setting) {
  return ReadIniInt(kSettingsSection, setting.key, setting.default_value);
}

int WriteSetting(const IntSetting& setting, int value) { return WriteIniInt(kSettingsSection, setting.key, value); }

std::string ReadLanguageSetting(std::string_view default_language) {
  return ReadIniString(default_language, kSettingsSection, kSettingLanguage);
}

int WriteLanguageSetting(std::string_view language) {
  return WriteIniString(kSettingsSection, kSettingLanguage, language);
}

}  // namespace torvane
