/*
 * Turns a locale name into a Windows language identifier by splitting it into language and
 * territory and looking both up in small tables. The territory counts for Chinese only.
 */
#include "platform/system_language.h"

#include "platform/text.h"


namespace platform {
namespace {

struct LanguageCode {
  std::string_view code;  // ISO 639-1 (or 639-2 where glibc uses it)
  unsigned primary;
};

// Windows primary language identifiers.
constexpr LanguageCode kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
    {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"hu", 0x0E},
    {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14},
    {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B},
    {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20}, {"id", 0x21}, {"uk", 0x22},
    {"be", 0x23}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A},
};

struct ChineseTerritory {
  std::string_view territory;
  unsigned sub_language;
};

constexpr ChineseTerritory kChinese[] = {{"TW", 1}, {"CN", 2}, {"HK", 3}, {"SG", 4}, {"MO", 5}};

constexpr unsigned kChinesePrimary = 0x04;

}  // namespace

unsigned LanguageIdForLocale(std::string_view locale) {
  // Codeset and modifier go first, so "de_DE.UTF-8" becomes "de_DE" and splits into "de" and "DE".
  locale = locale.substr(0, locale.find_first_of(".@"));
  size_t underscore = locale.find('_');
  std::string_view language = locale.substr(0, underscore);
  std::string_view territory = underscore == std::string_view::npos ? std::string_view() : locale.substr(underscore + 1);

  unsigned primary = 0;
  for (const LanguageCode& entry : kLanguages) {
    if (EqualsNoCase(language, entry.code)) primary = entry.primary;
  }
  // "C", "POSIX" and an empty name match no entry and end here.
  if (primary == 0) return 0;
  unsigned sub_language = 1;
  if (primary == kChinesePrimary) {
    // Stays 2 when the territory is absent or not in kChinese.
    sub_language = 2;
    for (const ChineseTerritory& entry : kChinese) {
      if (EqualsNoCase(territory, entry.territory)) sub_language = entry.sub_language;
    }
  }
  // "de_DE" gives 1 << 10 | 0x07 = 0x407, "zh_TW" 0x404 and plain "zh" 0x804.
  return sub_language << 10 | primary;
}

}  // namespace platform
