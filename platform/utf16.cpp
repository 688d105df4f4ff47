/*
 * Converts between UTF-8 and UTF-16 stored as little-endian bytes, one 16-bit unit at a time.
 */
#include "platform/utf16.h"

namespace platform {

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                 (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
  };
  // Halving drops an odd last byte: 5 bytes give 2 units.
  utf16::AppendUtf8(out, unit, bytes.size() / 2);
  return out;
}

std::string Utf8ToUtf16Le(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  utf16::PutUtf8(text, [&](char16_t u) {
    // Low byte first: U+20AC becomes AC 20.
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  });
  return out;
}

}  // namespace platform
