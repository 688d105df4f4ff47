#include "platform/text_fold.h"

#include <cwctype>
#include <locale.h>

namespace platform {
namespace {

// A fixed UTF-8 character-type locale, so folding does not depend on the process's current locale.
locale_t FoldLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

char32_t Fold(char32_t c) {
  locale_t locale = FoldLocale();
  if (!locale || (c >= 0xD800 && c < 0xE000)) return c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
}

}  // namespace platform
