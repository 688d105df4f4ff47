#include "platform/text_fold.h"

#include <windows.h>

namespace platform {

// The invariant locale's mapping, the same for every user. Beyond the basic plane a code point is one unit of two.
char32_t Fold(char32_t c) {
  if (c >= 0xD800 && c < 0xE000) return c;
  wchar_t units[2];
  int count = 1;
  if (c >= 0x10000) {
    units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<wchar_t>(c);
  }
  wchar_t lower[2];
  if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, count, lower, 2, nullptr, nullptr, 0) != count) {
    return c;
  }
  if (count == 1) return lower[0];
  return 0x10000 + ((static_cast<char32_t>(lower[0]) - 0xD800) << 10) + (static_cast<char32_t>(lower[1]) - 0xDC00);
}

}  // namespace platform
