/*
 * Splits text into characters by one of three routes: UTF-8 is measured here, other multi-byte
 * charsets go to the platform converter, and the rest count one byte per character.
 */
#include "velnor/mime/charset_characters.h"

#include "velnor/mime/charset_codec.h"
#include "velnor/text_util.h"


namespace velnor {

namespace {

bool IsUtf8(std::string_view charset) { return EqualsNoCase(charset, "utf-8") || EqualsNoCase(charset, "utf8"); }

// Charsets of one byte per character need no look at the text.
bool IsSingleByte(std::string_view charset) {
  for (std::string_view prefix : {"us-ascii", "iso-8859-", "windows-125", "koi8-", "cp125", "ascii"})
    if (StartsWithNoCase(charset, prefix)) return true;
  return charset.empty();
}

size_t Utf8Length(std::string_view bytes, size_t at) {
  auto lead = static_cast<unsigned char>(bytes[at]);
  // Continuation bytes, 0xC0, 0xC1 and bytes above 0xF4 lead no character and count as one; 0xE2
  // gives 3.
  size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? (lead <= 0xEF ? 3 : 1) : lead >= 0xC2 ? 2 : 1;
  if (at + n > bytes.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

std::vector<size_t> CharacterEnds(std::string_view charset, std::string_view bytes) {
  bool utf8 = IsUtf8(charset);
  if (!utf8 && !IsSingleByte(charset)) {
    // A charset the converter declines falls through to the bytewise loop.
    if (std::optional<std::vector<size_t>> known = CharsetCharacterEnds(charset, bytes)) return *known;
  }
  std::vector<size_t> ends;
  ends.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    // For UTF-8 bytes 61 C3 A9 the offsets are 1 and 3.
    at += utf8 ? Utf8Length(bytes, at) : 1;
    ends.push_back(at);
  }
  return ends;
}

}  // namespace velnor
