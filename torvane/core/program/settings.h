// The settings file's keys. All live in one section, which some callers spell "System"; names match without regard
// to case.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

inline constexpr std::string_view kSettingsSection = "SYSTEM";

struct IntSetting {
  std::string_view key;
  int default_value;
};

inline constexpr IntSetting kSettingSetup{"Setup", 0};  // 1 once the first-run wizard was opened
inline constexpr IntSetting kSettingAutoRun{"AutoRun", 0};
inline constexpr IntSetting kSettingAutoMinimize{"AutoMinimize", 0};
inline constexpr IntSetting kSettingNoWizard{"NoWizard", 0};
// The task pane shows the tips while the key is missing, and the settings dialog reads it alike, so that OK without
// a change keeps them.
inline constexpr IntSetting kSettingTipsOfTheDay{"TipsOfTheDay", 1};
inline constexpr IntSetting kSettingTipsOfTheDayTaskPane = kSettingTipsOfTheDay;
inline constexpr IntSetting kSettingPop3Interval{"POP3Interval", 5};          // minutes; edited by hand
inline constexpr IntSetting kSettingDataPreviewMax{"DataPreviewMax", 50};     // rows, -1 for all; edited by hand
inline constexpr std::string_view kSettingLanguage = "Language";             // a language file's base name

int ReadSetting(const IntSetting& setting);
int WriteSetting(const IntSetting& setting, int value);
// The language name; default_language (chosen from the system's language) when none is stored.
std::string ReadLanguageSetting(std::string_view default_language);
int WriteLanguageSetting(std::string_view language);

}  // namespace torvane
