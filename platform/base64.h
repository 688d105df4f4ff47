// Base64 with the standard alphabet and "=" fill.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Characters needed for n bytes, without line breaks.
constexpr size_t Base64EncodedSize(size_t n) { return (n + 2) / 3 * 4; }

// Writes Base64EncodedSize(size) characters to out; no terminator.
void Base64EncodeTo(const unsigned char* data, size_t size, char* out);
std::string Base64Encode(std::string_view data);

// Decodes four-character groups, skipping CR and LF; other characters outside the alphabet count as 0. A group
// ends at its first "=" in the third or fourth place; a short last group gives the bytes its characters hold.
std::string Base64Decode(std::string_view text);

}  // namespace platform
