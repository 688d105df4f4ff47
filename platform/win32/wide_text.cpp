#include "platform/win32/wide_text.h"

namespace platform::win32 {

WideString Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  WideString wide(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, Wide(wide), static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(WideView wide) {
  if (wide.empty()) return {};
  const auto* data = reinterpret_cast<const WCHAR*>(wide.data());
  const int size = static_cast<int>(wide.size());
  std::string utf8(WideCharToMultiByte(CP_UTF8, 0, data, size, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, data, size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

std::string Narrow(const WCHAR* wide) {
  return wide ? Narrow(WideView(reinterpret_cast<const char16_t*>(wide))) : std::string();
}

}  // namespace platform::win32
