// Small string helpers shared by the library's parts.
#pragma once

#include <string>
#include <string_view>

namespace velnor {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view text);
std::string_view TrimLineEnd(std::string_view text);  // trailing CR and LF only
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string ToLower(std::string_view text);

// Copies text into a caller's buffer: at most size - 1 bytes, always zero-terminated; nothing for a null buffer or
// size <= 0.
void CopyToBuffer(std::string_view text, char* buffer, int size);

// A null C string reads as empty.
inline std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

}  // namespace velnor
