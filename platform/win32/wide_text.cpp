#include "platform/win32/wide_text.h"

#include "platform/utf16.h"

namespace platform::win32 {

// Plain C++ rather than MultiByteToWideChar: text buffers are written from threads that must not call Win32.
WideString Widen(std::string_view utf8) { return Utf8ToUtf16(utf8); }

std::string Narrow(WideView wide) { return Utf16ToUtf8(wide); }

std::string Narrow(const WCHAR* wide) {
  return wide ? Narrow(WideView(reinterpret_cast<const char16_t*>(wide))) : std::string();
}

}  // namespace platform::win32
