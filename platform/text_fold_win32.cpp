#include "platform/text_fold.h"

#include "platform/utf16.h"

#include <windows.h>

namespace platform {

// The invariant locale's mapping, the same for every user. Beyond the basic plane a code point is one unit of two.
char32_t Fold(char32_t c) {
  if (c >= 0xD800 && c < 0xE000) return c;
  wchar_t units[2];
  int count = 0;
  utf16::PutCodePoint(c, [&](char16_t unit) { units[count++] = static_cast<wchar_t>(unit); });
  wchar_t lower[2];
  if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, count, lower, 2, nullptr, nullptr, 0) != count) {
    return c;
  }
  size_t k = 0;
  return utf16::NextCodePoint([&](size_t i) { return static_cast<char32_t>(lower[i]); }, count, k);
}

}  // namespace platform
