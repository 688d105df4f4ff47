#include "platform/system_language.h"

#include <windows.h>

namespace platform {

// The language of the user's interface, with the sub-language kept for Chinese only, as LanguageIdForLocale has it.
unsigned SystemLanguageId() {
  const unsigned id = ::GetUserDefaultUILanguage();
  const unsigned primary = id & 0x3FF;
  if (primary == 0) return 0;
  return primary == LANG_CHINESE ? id : (1u << 10 | primary);
}

}  // namespace platform
