/*
 * Uses the first variable that is not empty, even when its value maps to 0.
 */
#include "platform/system_language.h"

#include <cstdlib>

namespace platform {

unsigned SystemLanguageId() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return LanguageIdForLocale(value);
  }
  return 0;
}

}  // namespace platform
