// UTF-16LE bytes <-> UTF-8 text, for files written by Windows programs. Unpaired surrogates and malformed UTF-8 become
// U+FFFD; an odd last byte is dropped.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string Utf16LeToUtf8(std::string_view bytes);
std::string Utf8ToUtf16Le(std::string_view text);

}  // namespace platform
