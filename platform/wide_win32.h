// UTF-8 at the seams, UTF-16 to the W functions, for the Windows build's seam files only: there wchar_t is 16 bits.
// (The winelib program keeps std::u16string, platform/win32/wide_text.h: its wchar_t code assumes 4 bytes.)
#pragma once

#include "platform/utf16.h"

#include <string>
#include <string_view>

namespace platform {

inline std::wstring WideFromUtf8(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  utf16::PutUtf8(text, [&](char16_t unit) { wide.push_back(static_cast<wchar_t>(unit)); });
  return wide;
}

inline std::string Utf8FromWide(std::wstring_view text) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

}  // namespace platform
