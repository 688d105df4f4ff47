// Base64 texts as the data files store them, and the stored form of passwords (base64 of the password's text).
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// Standard alphabet, "=" fill, no line breaks.
std::string Base64EncodeBytes(std::string_view bytes);
// Decodes one line of base64 into out: groups of four characters, ending at the end of the text, a CR or LF, or a
// group ending in "="; a leading "+ " is skipped and a line starting with CR decodes to nothing. Returns the number
// of bytes, or -1 (out emptied) for any character outside the alphabet where a group needs one, an empty text
// included.
int Base64DecodeLine(std::string_view text, std::string& out);

std::string Base64EncodeText(std::string_view text);
// "" for an empty or invalid text.
std::string Base64DecodeText(std::string_view text);

std::string EncodeStoredPassword(std::string_view password);
// An empty password for a stored text that is not valid base64.
std::string DecodeStoredPassword(std::string_view stored);

}  // namespace torvane
