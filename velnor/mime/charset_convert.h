// Text inside the library is UTF-8; a message declares the charset its text parts and encoded words are in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velnor {

bool IsUtf8Charset(std::string_view charset);
// Whether header words can be encoded in the charset: not in stateful or non-ASCII-compatible ones (ISO-2022-JP,
// UTF-16, ...), whose bytes would not stay whole word by word.
bool IsHeaderCharset(std::string_view charset);
bool IsValidUtf8(std::string_view text);

// The text in the charset: unchanged for UTF-8 (or no charset) and for text that is not UTF-8 (taken to be in the
// charset already); converted otherwise. None when the charset is unknown or lacks a character of the text.
std::optional<std::string> TextInCharset(std::string_view text, std::string_view charset);

}  // namespace velnor
