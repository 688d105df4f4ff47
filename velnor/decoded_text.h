// Decoded header values leave the library in its own code page (UTF-8), whatever charset their words were in, and
// always as valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace velnor {

// The name iconv knows a charset by, which the Windows side maps to a code page too: registered names and names
// mail programs write that iconv lacks (ks_c_5601-1987, ISO-8859-8-I, UNICODE-1-1-UTF-7, x-sjis, ...) map to the
// charset they stand for; others stay.
std::string_view IconvCharsetName(std::string_view charset);

// The bytes read in the charset, as valid UTF-8: a byte that is no character of the charset becomes U+FFFD, and so
// does every byte above 0x7F of an unknown charset unless the bytes are UTF-8 already. Without a charset the bytes
// are taken as UTF-8.
std::string TextFromCharset(std::string_view bytes, std::string_view charset);

// Each line break of a folded value, with the white space after it, becomes one blank.
std::string Unfold(std::string_view value);

}  // namespace velnor
