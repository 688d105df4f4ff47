/*
 * Widens the host name to UTF-16 for IdnToAscii, which is called once to size the result and again
 * to fill it.
 */
#include "platform/idna.h"

#include "platform/wide_win32.h"

#include <windows.h>

namespace platform {

std::string HostToAscii(std::string_view host) {
  const std::wstring wide = WideFromUtf8(host);
  if (wide.empty()) return {};
  // The source length counts no terminating null, so neither does the result: "abc" gives 3, the
  // exact string size.
  const int length = ::IdnToAscii(0, wide.data(), static_cast<int>(wide.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring ascii(static_cast<size_t>(length), L'\0');
  if (::IdnToAscii(0, wide.data(), static_cast<int>(wide.size()), ascii.data(), length) != length) return {};
  return Utf8FromWide(ascii);
}

}  // namespace platform
