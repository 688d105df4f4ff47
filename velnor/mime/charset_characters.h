// Where the characters of a text in a given charset end, so that encoded words never split a character.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace velnor {

// The offset after each character of bytes in the charset, in order; the last is bytes.size(). UTF-8 is read
// directly, other multi-byte charsets through the platform's converter. A byte that starts no valid character, and
// every byte of a charset the converter does not know, counts as one character.
std::vector<size_t> CharacterEnds(std::string_view charset, std::string_view bytes);

}  // namespace velnor
