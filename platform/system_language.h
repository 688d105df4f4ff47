// The user's language as the Windows language identifier the core's language choice is keyed on.
#pragma once

#include <string_view>

namespace platform {

// The identifier of a locale name "language[_TERRITORY][.codeset][@modifier]": the primary language in the low 10
// bits, the sub-language above them. The sub-language is 1 (the language's default) except for Chinese, where the
// territory chooses it: TW 1 (traditional), CN 2, HK 3, SG 4, MO 5; "zh" alone counts as CN. "C", "POSIX", an empty
// name or a language not in our table give 0 (neutral).
unsigned LanguageIdForLocale(std::string_view locale);

// LanguageIdForLocale of the locale that messages are shown in: LC_ALL, else LC_MESSAGES, else LANG (the first that
// is set and not empty).
unsigned SystemLanguageId();

}  // namespace platform
