// Text helpers of the library, the core and the platform layers: trims, ASCII case, and comparisons without regard
// to case. The ASCII ones serve protocol words, header, attribute and column names and keywords; names that users
// give (ini sections and keys, stored objects) match with EqualsIgnoreCase, which folds every letter.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// printf-style formatting into a text as long as it needs.
template <class... Args>
std::string FormatText(const char* format, Args... args) {
  int length = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// Character classes as in the C locale.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
constexpr bool IsBlankOrLineBreak(char c) { return IsBlank(c) || IsLineBreak(c); }
constexpr bool IsSpace(char c) { return IsBlankOrLineBreak(c) || c == '\v' || c == '\f'; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text without the leading and trailing characters for which trimmed(c) holds.
template <typename Predicate>
constexpr std::string_view TrimIf(std::string_view text, Predicate trimmed) {
  while (!text.empty() && trimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && trimmed(text.back())) text.remove_suffix(1);
  return text;
}
// Without surrounding white space (IsSpace).
constexpr std::string_view Trim(std::string_view text) { return TrimIf(text, IsSpace); }
// Without surrounding blanks and tabs, as an ini line's parts are read.
constexpr std::string_view TrimBlanks(std::string_view text) { return TrimIf(text, IsBlank); }
// Without surrounding blanks, tabs, CRs and LFs.
constexpr std::string_view TrimBlanksAndLineBreaks(std::string_view text) { return TrimIf(text, IsBlankOrLineBreak); }
// Without trailing CRs and LFs.
constexpr std::string_view TrimLineEnd(std::string_view text) {
  while (!text.empty() && IsLineBreak(text.back())) text.remove_suffix(1);
  return text;
}

// Comparisons that fold ASCII letters only.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}
constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}
constexpr bool ContainsNoCase(std::string_view text, std::string_view part) {
  for (size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
  }
  return false;
}
// The text with its ASCII letters lowered.
std::string ToLower(std::string_view text);

// UTF-8 names without regard to case. ASCII takes a fast path; other characters are folded one code point at a time
// (simple case mapping).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// The name as matched without regard to case, for hash look-ups: FoldCase(a) == FoldCase(b) exactly when
// EqualsIgnoreCase(a, b). Not meant for display.
std::string FoldCase(std::string_view name);
// The same into out (replacing its content), reusing its memory.
void FoldCase(std::string_view name, std::string& out);

}  // namespace platform
