// UTF-8 <-> UTF-16 at the Win32 boundary: the core speaks UTF-8, Win32 speaks WCHAR. Malformed UTF-8 and unpaired
// surrogates become U+FFFD; safe on any thread (no Win32 call). Wide text is held as
// std::u16string: under winelib wchar_t is 2 bytes while the prebuilt std::wstring code assumes 4, so std::wstring
// and the wcs* functions are never used.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform::win32 {

using WideString = std::u16string;
using WideView = std::u16string_view;

WideString Widen(std::string_view utf8);
std::string Narrow(WideView wide);
std::string Narrow(const WCHAR* wide);

// A null-ended WCHAR text as a view; a null pointer is empty.
inline WideView ViewOf(const WCHAR* text) {
  return text ? WideView(reinterpret_cast<const char16_t*>(text)) : WideView();
}

inline const WCHAR* Wide(const WideString& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }
inline WCHAR* Wide(WideString& text) { return reinterpret_cast<WCHAR*>(text.data()); }

}  // namespace platform::win32
