// The platform's half of charset conversion: iconv on POSIX systems, code pages and MLang on Windows. Text inside
// the library is UTF-8, so every conversion is to or from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

// The bytes, read in the charset, as UTF-8. None when the charset is unknown here, or, without replace_invalid, when
// the bytes hold a sequence that is no character of it; with replace_invalid each byte of such a sequence becomes
// U+FFFD, and a character cut off at the end one more.
std::optional<std::string> CharsetToUtf8(std::string_view bytes, std::string_view charset, bool replace_invalid);

// Valid UTF-8 text in the charset. None when the charset is unknown here or lacks a character of the text (an
// approximation is no conversion).
std::optional<std::string> Utf8ToCharset(std::string_view text, std::string_view charset);

// The offset after each character of bytes in a multi-byte charset, shift sequences counted with the character after
// them; a byte that starts no valid character counts as one. None when the charset is unknown here.
std::optional<std::vector<size_t>> CharsetCharacterEnds(std::string_view charset, std::string_view bytes);

}  // namespace velnor
