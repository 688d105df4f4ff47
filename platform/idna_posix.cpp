#include "platform/idna.h"

#include <idn2.h>

#include <memory>

namespace platform {

std::string HostToAscii(std::string_view host) {
  const std::string text(host);
  char* ascii = nullptr;
  // UTS #46 without the transitional mappings, as browsers resolve names now (ß stays ß).
  if (idn2_to_ascii_8z(text.c_str(), &ascii, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) != IDN2_OK) return {};
  const std::unique_ptr<char, decltype(&idn2_free)> owned(ascii, idn2_free);
  return ascii;
}

}  // namespace platform
