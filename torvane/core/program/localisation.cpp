/*
 * Works out which language the program shows and looks texts up in that language's ini file, from
 * English to the translation and from a translation back to its English key. The language name
 * comes from the settings or, by default, from the system, is kept in one mutex-guarded cache, and
 * gives way to English when no file carries it. Lookups take their file from LanguageFilePath,
 * which asks CurrentLanguage when no language is named.
 */
#include "torvane/core/program/localisation.h"

#include "torvane/core/text/text_format.h"

#include "platform/ini.h"
#include "platform/system_language.h"
#include "platform/text.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/product.h"
#include "torvane/core/program/settings.h"

#include <mutex>

namespace torvane {
namespace {

constexpr std::string_view kEnglish = "English";
constexpr std::string_view kLanguageFolder = "language";

struct LanguageName {
  unsigned primary;
  std::string_view name;  // file names, spelled as the shipped files are
};

// Chinese (0x04) is absent because its file depends on the sub-language too; LanguageNameForId
// settles it before searching here.
constexpr LanguageName kLanguageNames[] = {
    {0x01, "Arabic"},  {0x07, "Gernam"},  {0x08, "Greek"},  {0x0C, "French"},    {0x10, "Italian"},
    {0x11, "Japanese"}, {0x12, "Korean"}, {0x13, "Dutch"},  {0x16, "Portuguese"}, {0x19, "Russian"},
    {0x1D, "Swedish"}, {0x1E, "Thai"},    {0x1F, "Turkish"}, {0x2A, "Vietnamese"},
};

// The current language, worked out on first use.
struct LanguageCache {
  std::mutex lock;
  // Empty means not worked out yet.
  std::string name;
};

LanguageCache& Cache() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static LanguageCache& cache = *new LanguageCache;
  return cache;
}

// A language name must name a file in the language folder, not a path or a search pattern.
bool PlainName(std::string_view name) {
  // FileExists runs a file search, so a name such as "*" would otherwise match any ini file in the
  // folder.
  return !name.empty() && name.find_first_of("/\\*?") == std::string_view::npos;
}

std::string LanguageFile(std::string_view name) { return ProgramPath(std::string(name) + ".ini", kLanguageFolder); }

bool HasLanguageFile(std::string_view name) { return PlainName(name) && FileExists(LanguageFile(name)); }

}  // namespace

std::string LanguageNameForId(unsigned language_id) {
  unsigned primary = language_id & 0x3FF;
  // The sub-language sits above the low 10 bits: 0x0404 >> 10 is 1 and gives Big5, 0x0804 >> 10 is
  // 2 and gives ChienseGB.
  if (primary == 0x04) return (language_id >> 10) == 1 ? "Big5" : "ChienseGB";
  for (const LanguageName& entry : kLanguageNames) {
    if (entry.primary == primary) return std::string(entry.name);
  }
  return std::string(kEnglish);
}

std::string CurrentLanguage() {
  LanguageCache& cache = Cache();
  std::lock_guard guard(cache.lock);
  if (!cache.name.empty()) return cache.name;
  // The lock is held while the setting is read, so nothing called here may come back to
  // CurrentLanguage: the mutex is not recursive.
  std::string name = ReadLanguageSetting(LanguageNameForId(platform::SystemLanguageId()));
  // Both outcomes are non-empty, which keeps the empty name free to mean "not worked out".
  cache.name = HasLanguageFile(name) ? name : std::string(kEnglish);
  return cache.name;
}

void ForgetCurrentLanguage() {
  LanguageCache& cache = Cache();
  std::lock_guard guard(cache.lock);
  cache.name.clear();
}

std::string SetLanguage(std::string_view previous, std::string_view name) {
  if (!(name.empty() && platform::EqualsIgnoreCase(name, previous))) {
    ForgetCurrentLanguage();
    WriteLanguageSetting(name);
  }
  return CurrentLanguage();
}

std::string LanguageFilePath(std::string_view language) {
  std::string name = language.empty() ? CurrentLanguage() : std::string(language);
  // The file is looked for on each call, so one removed after the language was cached still leads
  // to English.
  return HasLanguageFile(name) ? LanguageFile(name) : LanguageFile(kEnglish);
}

std::string UnescapeLangText(std::string_view text) {
  std::string out = ReplaceAll(text, "\\t", "\t");
  out = ReplaceAll(out, "\\r", "\r");
  return ReplaceAll(out, "\\n", "\n");
}

std::string EscapeLangText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string LangString(std::string_view english, std::string_view section) {
  // Read whole: a long text (a page of HTML, say) must not be cut where a settings value would be.
  auto text = platform::ReadIniValue(LanguageFilePath(), section, english);
  // Unescaping comes before the placeholders are expanded, so a backslash in an expanded value
  // stays as it is.
  return ExpandPlaceholders(UnescapeLangText(text ? *text : english));
}

std::string LangKeyForText(std::string_view text, std::string_view section, std::string_view language) {
  // The file holds its values escaped, so the text is escaped once instead of unescaping each
  // entry. When several keys share a value, the first one wins.
  std::string escaped = EscapeLangText(text);
  for (const platform::IniEntry& entry : platform::ReadIniEntries(LanguageFilePath(language), section)) {
    if (entry.value == escaped) return entry.key;
  }
  return {};
}

std::string TranslateText(std::string_view text, std::string_view section, std::string_view previous_language) {
  std::string key = LangKeyForText(text, section, previous_language);
  // The key goes on in its escaped form, as the current language's file spells it; LangString
  // unescapes it if that file lacks it.
  return key.empty() ? std::string(text) : LangString(key, section);
}

}  // namespace torvane
