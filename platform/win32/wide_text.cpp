#include "platform/win32/wide_text.h"

#include "platform/utf8.h"

namespace platform::win32 {

// Plain C++ rather than MultiByteToWideChar: text buffers are written from threads that must not call Win32.
WideString Widen(std::string_view utf8) {
  WideString wide;
  wide.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    bool bad = false;
    char32_t c = utf8::Next(utf8, i, bad);
    if (c >= 0x10000) {
      c -= 0x10000;
      wide.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(c));
    }
  }
  return wide;
}

std::string Narrow(WideView wide) {
  std::string utf8;
  utf8.reserve(wide.size());
  for (size_t k = 0; k < wide.size(); ++k) {
    char32_t c = wide[k];
    if (utf8::IsHighSurrogate(c) && k + 1 < wide.size() && utf8::IsLowSurrogate(wide[k + 1])) {
      c = utf8::JoinSurrogates(c, wide[k + 1]);
      ++k;
    }
    utf8::Append(utf8, c);  // an unpaired surrogate becomes U+FFFD
  }
  return utf8;
}

std::string Narrow(const WCHAR* wide) {
  return wide ? Narrow(WideView(reinterpret_cast<const char16_t*>(wide))) : std::string();
}

}  // namespace platform::win32
