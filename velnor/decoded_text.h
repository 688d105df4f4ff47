// Decoded header values leave the library in its own code page (UTF-8), whatever charset their words were in.
#pragma once

#include <string>
#include <string_view>

namespace velnor {

// The bytes read in the charset, as UTF-8. Bytes that are UTF-8 already, an empty charset, a charset iconv does
// not know and bytes that are not valid in the charset come back unchanged.
std::string TextFromCharset(std::string_view bytes, std::string_view charset);

// Each line break of a folded value, with the white space after it, becomes one blank.
std::string Unfold(std::string_view value);

}  // namespace velnor
